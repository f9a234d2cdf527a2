#pragma once

#include "addresses/LocalSVAddress.h"
#include "console/ConsolePathElement.h"
#include "console/SubscriptionKey.h"
#include "console/SvValueForm.h"

namespace Kst {

// What a state variable and its value-form words share: reading, setting,
// bumping and subscribing to the SV in the element's form. Every operation
// looks the SV up with the console's address, so the console's user needs
// the SV's read right; changes carry the console's address, so his write
// right applies, and a value locked by another requester is refused. The
// value of a write-only SV never leaves: every form reads as the empty text.
class SvFormPathElement : public ConsolePathElement
{
public:
    // Asynchronously: registers a one-shot answer to the next change and appends nothing.
    void get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText) override;
    bool set(const OxaString& value) override;
    bool bump(const OxaString& delta) override;
    void acknowledge(const std::string& pathText) override;
    void subscribe(const std::string& pathText, bool throttled, const std::string& formatText) override;
    void unsubscribe(const std::string& pathText) override;

    const LocalSVAddress& getSvAddress() const { return m_sv; }
    SvValueForm getForm() const { return m_form; }

protected:
    void assignSv(const LocalSVAddress& sv, SvValueForm form, ConsolePathElement* parent, Console* console,
                  ULong deviceNumber);
    // The unquoted texts of the forms as a listing shows them: numbers with a
    // text stream's default formatting.
    void listValues(std::vector<OxaString>& names, std::vector<OxaString>& values);

    SubscriptionKey key() const;

private:
    void registerAsyncGet(const std::string& pathText, const std::string& formatText);
    // SecurityException when another requester holds a lock on the SV.
    void checkUnlocked(OxaInterface& oxa) const;
    void appendValue(SvValueForm form, std::string& reply, const std::string& formatText);
    void appendQuoted(std::string& reply, const std::string& text) const;

    LocalSVAddress m_sv;
    SvValueForm m_form = SvFormPlain;
};

} // namespace Kst

#pragma once

#include "console/ConsolePathElement.h"
#include "console/SvValueForm.h"
#include "values/LocalSVAddress.h"

namespace Kst {

// What a state variable and its value-form words share: reading, setting
// and bumping the SV in the element's form. Every operation looks the SV up
// with the console's address, so the console's user needs the SV's read
// right; changes carry the console's address, so his write right and the
// SV's locks apply. The value of a write-only SV never leaves: every form
// reads as the empty text.
class SvFormPathElement : public ConsolePathElement
{
public:
    void get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText) override;
    bool set(const OxaString& value) override;
    bool bump(const OxaString& delta) override;

    const LocalSVAddress& getSvAddress() const { return m_sv; }
    SvValueForm getForm() const { return m_form; }

protected:
    void assignSv(const LocalSVAddress& sv, SvValueForm form, ConsolePathElement* parent, Console* console,
                  ULong deviceNumber);
    // The unquoted texts of the forms as a listing shows them: numbers with a
    // text stream's default formatting.
    void listValues(std::vector<OxaString>& names, std::vector<OxaString>& values);

private:
    void appendValue(SvValueForm form, std::string& reply, const std::string& formatText);
    void appendQuoted(std::string& reply, const std::string& text) const;

    LocalSVAddress m_sv;
    SvValueForm m_form = SvFormPlain;
};

} // namespace Kst

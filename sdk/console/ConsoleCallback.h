#pragma once

#include "addresses/LocalSVAddress.h"
#include "console/SubscriptionKey.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/ObjectCallback.h"

#include <string>

namespace Kst {

class Console;

// A console's subscription or asynchronous get: hears the changes of one
// object and writes them to the console's output as "set" (or "get") lines.
// A throttled one sends its first line at once and afterwards at most one,
// the newest, per acknowledgement; a one-shot one disables itself after its
// first line. Lines go only to a console whose user may read what changed,
// and never carry the value of a write-only SV.
class ConsoleCallback : public ObjectCallback
{
public:
    // An SV in one value form, or every SV of the object (forms 12 to 17, SV id 0).
    ConsoleCallback(Console& console, const std::string& pathText, const LocalObjectAddress& object, ULong deviceNumber,
                    UWord svId, SvValueForm form, bool throttled, bool answerWithSet, bool oneShot, bool changesOnly);
    // An attribute of the object.
    ConsoleCallback(Console& console, const std::string& pathText, const LocalObjectAddress& object, ULong deviceNumber,
                    UWord attributeId, bool throttled, bool answerWithSet, bool oneShot);
    ~ConsoleCallback() override;

    void svChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source) override;
    // The Enabled line of an SV subscription when the SV's Enabled flag changed.
    void svAttributeChanged(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester) override;
    void attributeChanged(OxaObject* object, AttributeBase* attribute, const GlobalAddress& requester) override;
    ObjectCallbackOwner* getOwner() override;
    OxaString describe() override;
    // One SV for the forms below 12; the others hear the whole object.
    bool hasSvId() override;
    UWord getSvId() override;

    const std::string& getPath() const { return m_path; }
    const SubscriptionKey& getKey() const { return m_key; }
    LocalSVAddress getSvAddress() const { return LocalSVAddress(m_key.getObject(), m_key.getSvId()); }
    bool isThrottled() const { return m_throttled; }
    void setTextFormat(const ControlLawStringFormat& format) { m_format = format; }
    // The last line was acknowledged: a held line goes out now, else the next one will at once.
    void acknowledge();

private:
    bool isSvSubscription() const { return m_svSubscription; }
    void beginLine(OxaObject& object, const char* section, const std::string& name);
    void appendObjectPath(OxaObject& object);
    void appendQuoted(const std::string& text);
    void appendNumber(double value, const char* suffix);
    void appendValues(SVBase& sv, SvValueForm form);
    void sendOrHold();

    ControlLawStringFormat m_format;
    Console& m_console;
    std::string m_path;
    SubscriptionKey m_key;
    bool m_svSubscription;
    std::string m_heldLine;
    std::string m_line;
    bool m_awaitingAcknowledgement = false;
    bool m_throttled;
    bool m_answerWithSet;
    bool m_oneShot;
    bool m_changesOnly;
};

} // namespace Kst

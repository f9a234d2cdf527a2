/*
 * Turns the changes of one object into text lines for a console. A change is first matched against
 * the subscription key, then against the rights of the console's user, and only then built into
 * the shared buffer m_line. Value and attribute lines leave through sendOrHold, which sends a line
 * or, for a throttled subscription still waiting, parks it in m_heldLine until acknowledge is
 * called. Lines about the Enabled flag bypass that and go straight to the console.
 */
#include "console/ConsoleCallback.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "objects/OxaObject.h"
#include "statevars/AttributeBase.h"
#include "statevars/SVBase.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

namespace Kst {

namespace {

// Used for the text form until setTextFormat replaces it. The units and percent forms do not use
// it: appendNumber has its own format, without units.
ControlLawStringFormat defaultCallbackFormat()
{
    return ControlLawStringFormat(6, StringFormat::StripZeros | ControlLawStringFormat::ShowUnits);
}

// A line's text is kept for the next line up to this size; a larger one, a value of a
// megabyte, is freed once sent, so a thousand subscribers do not each keep one.
const std::size_t KeptLineCapacity = 64 * 1024;

// Clearing a string keeps its capacity, so only the swap with a temporary gives memory back. A
// line that grew to a megabyte is freed, while one of 200 bytes keeps its buffer for the next
// change. Either way the string ends up empty, which acknowledge relies on.
void releaseLargeLine(std::string& line)
{
    if (line.capacity() > KeptLineCapacity)
        std::string().swap(line);
    else
        line.clear();
}

} // namespace

ConsoleCallback::ConsoleCallback(Console& console, const std::string& pathText, const LocalObjectAddress& object,
                                 ULong deviceNumber, UWord svId, SvValueForm form, bool throttled, bool answerWithSet,
                                 bool oneShot, bool changesOnly)
    : m_format(defaultCallbackFormat())
    , m_console(console)
    , m_path(pathText)
    , m_key(object, deviceNumber, svId, 0, form)
    , m_svSubscription(true)
    , m_throttled(throttled)
    , m_answerWithSet(answerWithSet)
    , m_oneShot(oneShot)
    , m_changesOnly(changesOnly)
{
    // Enabled last, when every member the change handlers read has its value.
    setEnabled(true);
}

// The SV id stays 0 and the form plain here. It is m_svSubscription, not the ids in the key, that
// the handlers use to tell the two kinds of subscription apart.
ConsoleCallback::ConsoleCallback(Console& console, const std::string& pathText, const LocalObjectAddress& object,
                                 ULong deviceNumber, UWord attributeId, bool throttled, bool answerWithSet,
                                 bool oneShot)
    : m_format(defaultCallbackFormat())
    , m_console(console)
    , m_path(pathText)
    , m_key(object, deviceNumber, 0, attributeId, SvFormPlain)
    , m_svSubscription(false)
    , m_throttled(throttled)
    , m_answerWithSet(answerWithSet)
    , m_oneShot(oneShot)
    , m_changesOnly(false)
{
    setEnabled(true);
}

ConsoleCallback::~ConsoleCallback()
{
    // The base then detaches it from its object.
    try {
        if (isEnabled())
            ObjectCallback::setEnabled(false);
    } catch (...) {
        // The object's observers cannot stop a callback from going.
    }
}

ObjectCallbackOwner* ConsoleCallback::getOwner()
{
    return &m_console;
}

OxaString ConsoleCallback::describe()
{
    return "Console callback " + m_path;
}

// Also false for an attribute subscription, so svAttributeChanged can use it as its one test for a
// subscription to a single SV.
bool ConsoleCallback::hasSvId()
{
    return m_svSubscription && m_key.getForm() < SvFormAllSvs;
}

UWord ConsoleCallback::getSvId()
{
    return m_key.getSvId();
}

// The cheap tests come first: kind, form, changed or not, and identity. Rights and value are
// looked at only for a change that passes them, because both may throw and the value may be long
// to build.
void ConsoleCallback::svChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress&)
{
    if (!m_svSubscription)
        return;
    const SvValueForm form = m_key.getForm();
    // Limits, flags, steps and the type have no lines of their own.
    if (form > SvFormAll && form < SvFormAllSvs)
        return;
    // An event SV is reported even when its value stayed the same, since its being set is itself
    // the news.
    if (!changed && m_changesOnly && !sv->isEvent())
        return;
    // A subscription to all SVs skips this match and takes whatever SV is reported to it.
    if (!isAllSvsForm(form) && (sv->getId() != m_key.getSvId() || object->getAddress() != m_key.getObject()))
        return;
    const GlobalAddress& reader = m_console.getAddress();
    try {
        // Asked again for every change, so a login or a change of rights takes hold from the next
        // line on.
        if (!object->hasSvAccessRights(reader, sv->getId(), OxaObject::RightReadSv))
            return;
        m_line.assign(m_answerWithSet ? "set " : "get ");
        if (isAllSvsForm(form)) {
            beginLine(*object, "SV", sv->getName());
            if (form != SvFormAllSvs) {
                m_line += Console::getSeparatorText();
                m_line += svValueFormWord(form);
            }
        } else {
            // For a single SV the path goes back as the client wrote it, so the client can match
            // the line to its request. Only the lines for all SVs need a path built from the
            // object.
            m_line += Console::getQuoteText();
            m_line += m_path;
        }
        m_line += Console::getQuoteText();
        m_line += ' ';
        // Forms for all SVs repeat the single forms at an offset of 12: form 14, for instance, is
        // written as form 2 of the SV at hand.
        appendValues(*sv, isAllSvsForm(form) ? static_cast<SvValueForm>(form - SvFormAllSvs) : form);
        m_line += '\n';
    } catch (const KstException&) {
        // A value that cannot be read is not reported; the change stands.
        return;
    }
    // Outside the try block, so a failure while sending is not mistaken for a value that could not
    // be read.
    sendOrHold();
}

// Always a "set" line, whatever m_answerWithSet says. It is sent without regard to throttling, so
// it neither waits for an acknowledgement nor calls for one, and it does not use up a one-shot
// subscription.
void ConsoleCallback::svAttributeChanged(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress&)
{
    if (!hasSvId() || code != SVBase::AttributeInstanceFlags || sv->getId() != m_key.getSvId()
        || object->getAddress() != m_key.getObject())
        return;
    try {
        if (!object->hasSvAccessRights(m_console.getAddress(), sv->getId(), OxaObject::RightReadSv))
            return;
        m_line.assign("set ");
        beginLine(*object, "SV", sv->getName());
        m_line += Console::getSeparatorText();
        m_line += "Enabled";
        m_line += Console::getQuoteText();
        m_line += ' ';
        appendQuoted(sv->isEnabled() ? "true" : "false");
        m_line += '\n';
    } catch (const KstException&) {
        return;
    }
    m_console.output(m_line);
}

// An attribute needs only the right to see the object, where an SV line needs the right to read
// that SV. There is no changes-only filter here.
void ConsoleCallback::attributeChanged(OxaObject* object, AttributeBase* attribute, const GlobalAddress&)
{
    if (m_svSubscription || attribute->getId() != m_key.getAttributeId() || object->getAddress() != m_key.getObject())
        return;
    try {
        if (!object->hasAccessRights(m_console.getAddress(), OxaObject::RightSee))
            return;
        m_line.assign(m_answerWithSet ? "set " : "get ");
        beginLine(*object, "AT", attribute->getName());
        m_line += Console::getQuoteText();
        m_line += ' ';
        appendQuoted(attribute->getValueString());
        m_line += '\n';
    } catch (const KstException&) {
        return;
    }
    sendOrHold();
}

// Leaves the quoted path open: the caller may still add a form word or "Enabled" and must then
// write the closing quote itself.
void ConsoleCallback::beginLine(OxaObject& object, const char* section, const std::string& name)
{
    m_line += Console::getQuoteText();
    m_line += Console::getRootText();
    appendObjectPath(object);
    m_line += section;
    m_line += Console::getSeparatorText();
    m_line += name;
}

// Calls itself for the parent before adding its own name, so the names come out from the device
// downwards, each followed by a separator. Every object with an id other than 0 must have a
// parent.
void ConsoleCallback::appendObjectPath(OxaObject& object)
{
    // A virtual device (object 0) is the top of an object path.
    if (object.getId() != 0)
        appendObjectPath(*object.getParent());
    m_line += object.getName();
    m_line += Console::getSeparatorText();
}

void ConsoleCallback::appendQuoted(const std::string& text)
{
    m_line += Console::getQuoteText();
    m_line += text;
    m_line += Console::getQuoteText();
}

// The suffix goes inside the quotes, as part of the value.
void ConsoleCallback::appendNumber(double value, const char* suffix)
{
    m_line += Console::getQuoteText();
    appendFormatted(value, m_line, StringFormat(6, StringFormat::StripZeros));
    m_line += suffix;
    m_line += Console::getQuoteText();
}

void ConsoleCallback::appendValues(SVBase& sv, SvValueForm form)
{
    // As a get shows it: one empty text, whatever the form.
    if (sv.isWriteOnly()) {
        appendQuoted(std::string());
        return;
    }
    const GlobalAddress& reader = m_console.getAddress();
    // The four forms go out in this fixed order, each in its own quotes with a space between. The
    // inner calls never pass SvFormAll, so the recursion is one level deep.
    if (form == SvFormAll) {
        for (SvValueForm each : {SvFormText, SvFormUnits, SvFormPercent, SvFormRaw}) {
            if (each != SvFormText)
                m_line += ' ';
            appendValues(sv, each);
        }
        return;
    }
    switch (form) {
    case SvFormUnits:
        appendNumber(sv.getValueUnits(reader, false), "");
        break;
    case SvFormPercent:
        // The SV gives a fraction: 0.25 becomes 25 and is written with the percent sign.
        appendNumber(sv.getValuePercent(reader, false) * 100.0, "%");
        break;
    case SvFormRaw:
        appendQuoted(sv.getOxaValue(reader, false).toString());
        break;
    default:
        appendQuoted(sv.getValueString(reader, m_format, false));
        break;
    }
}

// With a throttled subscription, of three quick changes the first is sent, the second is held and
// the third replaces the second. The swap hands the older held text to m_line, where the next line
// overwrites it. A one-shot subscription is disabled after its first line, whether that was sent
// or held.
void ConsoleCallback::sendOrHold()
{
    if (m_throttled && m_awaitingAcknowledgement) {
        // Only the newest held line survives.
        m_heldLine.swap(m_line);
    } else {
        m_console.output(m_line);
        releaseLargeLine(m_line);
        m_awaitingAcknowledgement = true;
    }
    if (m_oneShot)
        setEnabled(false);
}

// After a held line goes out the subscription is still waiting, because that line needs its own
// acknowledgement. Only an acknowledgement that finds nothing held lets the next change go out at
// once.
void ConsoleCallback::acknowledge()
{
    if (m_awaitingAcknowledgement && m_throttled && !m_heldLine.empty()) {
        m_console.output(m_heldLine);
        releaseLargeLine(m_heldLine);
        return;
    }
    m_awaitingAcknowledgement = false;
}

} // namespace Kst

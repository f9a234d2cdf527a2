/*
 * Turns one state variable, seen in one value form, into quoted reply text, and turns console text
 * back into changes of it. assignSv stores the SV and the form, and the other methods choose their
 * device calls by that form. A direct read goes from get to appendValue; an asynchronous read or a
 * subscription leaves a ConsoleCallback with the console instead, found again through key(). set
 * and bump test for a lock before they change the value. Several tests compare forms by size, so
 * they depend on the numeric order of SvValueForm.
 */
#include "console/SvFormPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleCallback.h"
#include "console/ConsoleTextFormat.h"
#include "definitions/OxaTypeFactoryBase.h"
#include "objects/OxaInterface.h"
#include "platform/NumberText.h"
#include "statevars/SV.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

#include <locale>
#include <memory>
#include <sstream>

namespace Kst {

namespace {

// The parts of a "*" reply, in reply order. SvFormText has to stay first, since get leaves out the
// separating space for that form alone.
const SvValueForm FourForms[] = {SvFormText, SvFormUnits, SvFormPercent, SvFormRaw};

// Text that does not begin with a number counts as 0.
double numberOf(const OxaString& text)
{
    return NumberText::parseStream<double>(text);
}

// Used for units and percent in replies; listValues formats the same numbers with streamed, so the
// two texts can differ.
void appendNumber(double value, std::string& text)
{
    appendFormatted(value, text, StringFormat(6, StringFormat::StripZeros));
}

OxaString streamed(double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point and leaves out digit grouping, whatever the
    // global locale is. The stream's default precision of six digits still applies, so 1234567.0
    // becomes 1.23457e+06.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// The forms that would give the value of a write-only SV away; its flags and
// type do not.
bool revealsValue(SvValueForm form)
{
    // Covers the numbers 0 to 7, so "*" and both limits count as the value too. Enabled, step,
    // Type and Sensor lie above; a new form has to be placed on the right side of SvFormMax.
    return form <= SvFormMax;
}

UWord limitCode(SvValueForm form)
{
    // Any form but SvFormMin gives the maximum, so callers pass only the two limit forms.
    return form == SvFormMin ? SV<float>::AttributeMin : SV<float>::AttributeMax;
}

// Texts and blocks have no units: a delta or a step would leave an empty value.
void refuseUnitlessMove(OxaInterface& oxa, const LocalSVAddress& sv, const GlobalAddress& requester)
{
    const OxaType type = oxa.getSvValue(sv, requester).getType();
    if (type == OxaType::String || type == OxaType::Block || type == OxaType::BigBlock)
        throw KstException("A text or block state variable cannot be bumped or stepped");
}

} // namespace

// Has to run before the other methods, which rely on the console, device number, SV and form set
// here.
void SvFormPathElement::assignSv(const LocalSVAddress& sv, SvValueForm form, ConsolePathElement* parent,
                                 Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_sv = sv;
    m_form = form;
}

void SvFormPathElement::appendQuoted(std::string& reply, const std::string& text) const
{
    const std::string& quote = getConsole().getQuoteText();
    reply += quote;
    reply += text;
    reply += quote;
}

// The form is part of the key, so subscriptions to different forms of one SV stand apart. The
// plain path (form 0) and "$" (form 1) read the same text but have separate keys.
SubscriptionKey SvFormPathElement::key() const
{
    return SubscriptionKey(m_sv.getObjectAddress(), getDeviceNumber(), m_sv.getSvId(), 0, m_form);
}

void SvFormPathElement::get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText)
{
    if (async) {
        registerAsyncGet(pathText, formatText);
        return;
    }
    // An element for all SVs has no single value to read, so the reply stays as it was.
    if (isAllSvsForm(m_form))
        return;
    OxaInterface& oxa = device();
    // Tested here because appendValue does not look at the write-only flag. For a write-only SV
    // "*" gives one empty quoted text, not four.
    if (revealsValue(m_form) && oxa.isSvWriteOnly(m_sv, getConsole().getAddress())) {
        appendQuoted(reply, std::string());
        return;
    }
    if (m_form != SvFormAll) {
        appendValue(m_form, reply, formatText);
        return;
    }
    for (SvValueForm form : FourForms) {
        if (form != SvFormText)
            reply += ' ';
        appendValue(form, reply, formatText);
    }
}

// A get already waiting under the same key is reused: it takes the newest format and is enabled
// again, so repeated requests do not pile up. subscribe does the reverse and leaves an existing
// callback untouched.
void SvFormPathElement::registerAsyncGet(const std::string& pathText, const std::string& formatText)
{
    Console& console = getConsole();
    OxaInterface& oxa = device();
    const SubscriptionKey watched = key();
    if (ConsoleCallback* waiting = console.findAsyncGet(watched)) {
        waiting->setTextFormat(consoleTextFormat(formatText));
        waiting->setEnabled(true);
    } else {
        auto callback = std::make_unique<ConsoleCallback>(console, pathText, watched.getObject(), getDeviceNumber(),
                                                          m_sv.getSvId(), m_form, false, false, true, false);
        callback->setTextFormat(consoleTextFormat(formatText));
        // The callback is handed over before the sensor is read below, so it is already in place
        // when the fresh value arrives.
        console.keepAsyncGet(std::move(callback), oxa);
    }
    // A sensor SV answers with a fresh value.
    if (!isAllSvsForm(m_form))
        oxa.readSvSensor(m_sv, console.getAddress());
}

// Finds the subscription by SV and form, not by the path text, and does nothing when there is
// none.
void SvFormPathElement::acknowledge(const std::string&)
{
    if (ConsoleCallback* subscription = getConsole().findSubscription(key()))
        subscription->acknowledge();
}

void SvFormPathElement::subscribe(const std::string& pathText, bool throttled, const std::string& formatText)
{
    Console& console = getConsole();
    const SubscriptionKey watched = key();
    // A second subscription keeps the first one's format and throttling.
    if (console.findSubscription(watched))
        return;
    auto callback = std::make_unique<ConsoleCallback>(console, pathText, watched.getObject(), getDeviceNumber(),
                                                      m_sv.getSvId(), m_form, throttled, true, false, true);
    callback->setTextFormat(consoleTextFormat(formatText));
    console.keepSubscription(std::move(callback), device());
}

// Only the subscription of this element's own form goes; one made through another form of the same
// SV stays.
void SvFormPathElement::unsubscribe(const std::string&)
{
    getConsole().dropSubscription(key());
}

void SvFormPathElement::checkUnlocked(OxaInterface& oxa) const
{
    if (oxa.isSvLocked(m_sv, getConsole().getAddress()))
        throw SecurityException("sv is locked");
}

// Appends the value in one form. The caller has to deal with write-only SVs, "*" and the all-SVs
// forms first, as nothing here tests for them. formatText matters only to the plain and text
// forms.
void SvFormPathElement::appendValue(SvValueForm form, std::string& reply, const std::string& formatText)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    const std::string& quote = getConsole().getQuoteText();
    switch (form) {
    case SvFormPlain:
    case SvFormText:
        appendQuoted(reply, oxa.formatSvNumber(m_sv, requester, consoleTextFormat(formatText)));
        break;
    case SvFormUnits:
        reply += quote;
        appendNumber(oxa.getSvUnitsValue(m_sv, requester), reply);
        reply += quote;
        break;
    case SvFormPercent:
        reply += quote;
        // The device gives a fraction: 0.5 is replied as 50%, with the sign inside the quotes.
        appendNumber(oxa.getSvPercentValue(m_sv, requester) * 100.0, reply);
        reply += '%';
        reply += quote;
        break;
    case SvFormRaw:
        appendQuoted(reply, oxa.getSvValue(m_sv, requester).toString());
        break;
    case SvFormMin:
    case SvFormMax:
        // Limits always read in the default format.
        appendQuoted(reply, oxa.formatSvValue(m_sv, oxa.getSvAttributeByCode(m_sv, limitCode(form), requester),
                                              requester, defaultConsoleTextFormat()));
        break;
    case SvFormEnabled:
        appendQuoted(reply, boolText(oxa.getSvFlagA(m_sv, requester)));
        break;
    case SvFormType:
        appendQuoted(reply, getTypeName(static_cast<unsigned char>(oxa.getSvValue(m_sv, requester).getType())));
        break;
    case SvFormSensor:
        appendQuoted(reply, boolText(oxa.getSvFlagB(m_sv, requester)));
        break;
    default:
        // Steps are written only.
        appendQuoted(reply, std::string());
        break;
    }
}

// Changes the SV through the device call that fits the form. The step form makes its move and
// still returns false, as Type and Sensor do without any change, so false does not mean that the
// SV stayed as it was.
bool SvFormPathElement::set(const OxaString& value)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    // The test covers forms 0 to 4 and the step, which write the value itself.
    if (m_form <= SvFormRaw || m_form == SvFormStep)
        checkUnlocked(oxa);
    switch (m_form) {
    case SvFormPlain:
    case SvFormText:
        oxa.setSvText(m_sv, value, requester);
        return true;
    case SvFormUnits:
        oxa.setSvUnits(m_sv, numberOf(value), requester);
        return true;
    // The text 50 is sent as 0.5, the reverse of the factor in appendValue.
    case SvFormPercent:
        oxa.setSvPercent(m_sv, numberOf(value) / 100.0, requester);
        return true;
    case SvFormRaw: {
        // The current value is read first so that the text is parsed into an OxaValue that starts
        // out with the SV's type.
        OxaValue raw = oxa.getSvValue(m_sv, requester);
        raw.fromString(value);
        oxa.setSvOxaValue(m_sv, raw, requester);
        return true;
    }
    case SvFormMin:
    case SvFormMax:
        oxa.setSvAttributeByCode(m_sv, limitCode(m_form), oxa.svTextToValue(m_sv, value, requester), requester);
        return true;
    case SvFormEnabled:
        // Any text other than "true" switches the flag off.
        oxa.setSvEnabled(m_sv, value == "true", requester);
        return true;
    case SvFormStep:
        refuseUnitlessMove(oxa, m_sv, requester);
        oxa.bumpSv(m_sv, NumberText::parseCInteger(value.c_str()), requester);
        return false;
    case SvFormType:
    case SvFormSensor:
        return false;
    default:
        return true;
    }
}

// The relative counterpart of set. Forms without a case of their own, such as raw, the limits and
// the flags, return false and change nothing.
bool SvFormPathElement::bump(const OxaString& delta)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    if (m_form <= SvFormPercent || m_form == SvFormStep)
        checkUnlocked(oxa);
    // The lock is tested before the type, so a locked text SV reports the lock.
    if (m_form <= SvFormUnits || m_form == SvFormStep)
        refuseUnitlessMove(oxa, m_sv, requester);
    switch (m_form) {
    case SvFormPlain:
    case SvFormText:
        oxa.bumpSvText(m_sv, delta, requester);
        return true;
    case SvFormUnits:
        oxa.bumpSvUnits(m_sv, numberOf(delta), requester);
        return true;
    // A delta of 5 is sent as 0.05.
    case SvFormPercent:
        oxa.bumpSvPercent(m_sv, numberOf(delta) / 100.0, requester);
        return true;
    case SvFormStep:
        oxa.bumpSv(m_sv, NumberText::parseCInteger(delta.c_str()), requester);
        return false;
    default:
        return false;
    }
}

// Appends twelve names and twelve values that match by position: seven value texts, then Sensor,
// Enabled, Type and two empty ones. A change to the first seven words needs the same change in
// both branches below. "step" is left out, having no value to read.
void SvFormPathElement::listValues(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    const char* const words[] = {"$", "f", "%", "r", "*", "Min", "Max", "Sensor", "Enabled", "Type", "AT", "EN"};
    for (const char* word : words)
        names.emplace_back(word);
    // Read ahead of the write-only test because the type is listed in either case.
    const OxaValue raw = oxa.getSvValue(m_sv, requester);
    if (oxa.isSvWriteOnly(m_sv, requester)) {
        // "$" to "Max" stay empty.
        values.resize(values.size() + 7);
    } else {
        const ControlLawStringFormat format = defaultConsoleTextFormat();
        const OxaString text = oxa.formatSvNumber(m_sv, requester, format);
        const OxaString units = streamed(oxa.getSvUnitsValue(m_sv, requester));
        const OxaString percent = streamed(oxa.getSvPercentValue(m_sv, requester) * 100.0) + "%";
        values.push_back(text);
        values.push_back(units);
        values.push_back(percent);
        values.push_back(raw.toString());
        // The "*" entry repeats the four texts above, joined by single spaces and without quotes.
        values.push_back(text + " " + units + " " + percent + " " + raw.toString());
        for (SvValueForm limit : {SvFormMin, SvFormMax})
            values.push_back(oxa.formatSvValue(m_sv, oxa.getSvAttributeByCode(m_sv, limitCode(limit), requester),
                                               requester, format));
    }
    values.emplace_back(boolText(oxa.getSvFlagB(m_sv, requester)));
    values.emplace_back(boolText(oxa.getSvFlagA(m_sv, requester)));
    values.emplace_back(getTypeName(static_cast<unsigned char>(raw.getType())));
    // "AT" and "EN" show no value, but their places have to be filled to keep both lists the same
    // length.
    values.emplace_back();
    values.emplace_back();
}

} // namespace Kst

/*
 * Reads, writes, snapshots and resets the user's choices, which live in a child object of the node
 * and not in this class. The object is looked up again on each access, so no pointer to it is held
 * between calls. store() turns the record into JSON text in one of the wizard's own SVs; restore()
 * parses that text and sets the choices one by one, or falls back to setDefaults(). Both run
 * inside swallowFailures, so a failure ends as a log line.
 */
#include "wizard/WizardChoiceRecord.h"

#include "addresses/InternalAddress.h"
#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "objects/ActiveGuard.h"
#include "objects/OxaObject.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <iostream>

namespace {

const char* const RecordName = "SetupWizardCurrentChoices";

template <class T>
void setSvMax(Kst::SVBase& sv, T max)
{
    // The cast matches the SV's exact value type: a UBYTE choice is no SV<ULong>, so a wrong T
    // throws and leaves the maximum as it was.
    auto* typed = dynamic_cast<Kst::SV<T>*>(&sv);
    if (!typed)
        throw Kst::BadSVTypeException(sv.getId());
    typed->setMax(max);
}

} // namespace

WizardChoiceRecord::WizardChoiceRecord(WizardContext& context)
    : m_context(context)
{
}

Kst::OxaObject& WizardChoiceRecord::object()
{
    return findChildObject(m_context.node(), RecordName);
}

Kst::OxaObject* WizardChoiceRecord::find()
{
    Kst::OxaObject& node = m_context.node();
    // Asking first lets text() and setText() treat a missing record as an ordinary case, where
    // object() would throw.
    if (!node.hasObjectNamed(RecordName, Kst::InternalAddress(), true))
        return nullptr;
    return &object();
}

Kst::SVBase& WizardChoiceRecord::sv(const std::string& name)
{
    return WizardContext::svNamed(object(), name);
}

std::string WizardChoiceRecord::text(const std::string& name)
{
    try {
        if (Kst::OxaObject* record = find())
            return svSettingText(WizardContext::svNamed(*record, name), Kst::InternalAddress());
    } catch (const std::exception&) {
        // A choice the record lacks, or one whose text cannot be made, reads as empty text.
    }
    return std::string();
}

void WizardChoiceRecord::setText(const std::string& name, const std::string& text)
{
    if (Kst::OxaObject* record = find())
        WizardContext::svNamed(*record, name).setValueString(text, Kst::InternalAddress(), true);
}

int WizardChoiceRecord::number(const std::string& name)
{
    // The cast cuts off any fraction towards zero, so 2.9 becomes 2.
    return static_cast<int>(sv(name).getOxaValue(Kst::InternalAddress(), false).toDouble());
}

void WizardChoiceRecord::setNumber(const std::string& name, Kst::ULong value)
{
    Kst::SVBase& choice = sv(name);
    auto* typed = dynamic_cast<Kst::SV<Kst::ULong>*>(&choice);
    if (!typed)
        throw Kst::BadSVTypeException(choice.getId());
    typed->setValue(value, Kst::InternalAddress(), true);
}

Kst::SV<Kst::OxaString>& WizardChoiceRecord::textSv(const std::string& name)
{
    Kst::SVBase& choice = sv(name);
    auto* typed = dynamic_cast<Kst::SV<Kst::OxaString>*>(&choice);
    if (!typed)
        throw Kst::BadSVTypeException(choice.getId());
    return *typed;
}

void WizardChoiceRecord::store()
{
    WizardContext::swallowFailures("choices store", [this] {
        Json::Value choices;
        copyObjectSvTexts(object(), choices, Kst::InternalAddress());
        std::string text;
        // The snapshot is written only after the whole record has been copied and turned to text,
        // so a failure on the way keeps the previous snapshot.
        writeJsonText(choices, text, true);
        m_context.setText(WizardSvIds::ChoicesFromLastSetupApplyId, text);
    });
}

void WizardChoiceRecord::restore()
{
    WizardContext::swallowFailures("choices restore", [this] {
        const Kst::InternalAddress internal;
        Kst::OxaObject& record = object();
        Json::Value choices;
        parseJsonText(svSettingText(m_context.sv(WizardSvIds::ChoicesFromLastSetupApplyId), internal), choices, true);
        // A snapshot of "null" holds no choices and leads to the defaults; on this path the source
        // maxima below stay untouched.
        if (!choices.isObject()) {
            setDefaults();
            return;
        }
        // Sources of an option card are above the declared maxima.
        const int maxSource = m_context.getMaxInputSource();
        // The maxima have to be set before the loop below sets the values: with hardware version 1
        // maxSource is 14, so a kept source 14 fits. These three choices are ULONG and the monitor
        // sources UBYTE; another type throws, and then no choice is restored.
        for (const char* name : {"WizardPaChannel1Source", "WizardPaChannel2Source", "WizardPaChannel3Source"})
            setSvMax<Kst::ULong>(WizardContext::svNamed(record, name), static_cast<Kst::ULong>(maxSource));
        for (int monitor = 1; monitor <= 6; ++monitor)
            getMonitorChoiceSV<Kst::UByte>(monitor, "Source").setMax(static_cast<Kst::UByte>(maxSource));

        for (const std::string& name : choices.getMemberNames()) {
            const Json::Value& value = JsonRead::field(choices, name);
            // A value that is not text ends the whole restore: choices already set keep their
            // restored values, the rest stay as they were.
            if (!value.isString()) {
                std::cout << "Wizard choices restore failed: the choice " << name << " is no text" << std::endl;
                return;
            }
            // This inner try keeps the failure of one choice from reaching swallowFailures, which
            // would end the loop.
            try {
                WizardContext::svNamed(record, name).setValueString(value.asString(), internal, true);
            } catch (const std::exception& error) {
                // One choice the record lacks or refuses leaves the others to restore.
                std::cout << "Wizard choices restore skipped " << name << ": " << error.what() << std::endl;
            }
        }
    });
}

void WizardChoiceRecord::setDefaults()
{
    WizardContext::swallowFailures("choices default", [this] { resetToDefaults(object()); });
}

void WizardChoiceRecord::resetToDefaults(Kst::OxaObject& object)
{
    const Kst::InternalAddress internal;
    // The guard has to live until the loop is done, so that the object does not react to a half
    // reset set of values.
    const Kst::ActiveGuard inactive(object, false);
    Kst::OxaObject::SvList svs;
    object.listSvs(svs, internal);
    // The default comes from each SV's own "Default" attribute, so no table of defaults has to be
    // kept in step here.
    for (const auto& entry : svs)
        entry.second->setOxaValue(entry.second->getAttributeByName("Default"), internal, true);
}

bool WizardChoiceRecord::hasStartedAtLeastOnce()
{
    return svSettingText(sv("WizardHasStartedAtLeastOnce"), Kst::InternalAddress()) == "Yes";
}

bool WizardChoiceRecord::hasChoicesFromLastSetupApply()
{
    bool kept = false;
    WizardContext::swallowFailures("choices check", [this, &kept] {
        // Compares with the text of an empty JSON value, which restore() answers with defaults. If
        // reading the SV throws, kept stays false.
        kept = svSettingText(m_context.sv(WizardSvIds::ChoicesFromLastSetupApplyId), Kst::InternalAddress()) != "null";
    });
    return kept;
}

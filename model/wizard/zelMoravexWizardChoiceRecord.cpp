// The wizard's choice record: its snapshot, restore and defaults.

#include "wizard/zelMoravexWizard.h"

#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "objects/ActiveGuard.h"

#include <iostream>
#include <stdexcept>

namespace {

// The limit belongs to the typed SV, so T has to be the SV's exact value type; a mismatch throws.
template <class T>
void setSvMax(Kst::SVBase& sv, T max)
{
    auto* typed = dynamic_cast<Kst::SV<T>*>(&sv);
    if (!typed)
        throw Kst::BadSVTypeException(sv.getId());
    typed->setMax(max);
}

} // namespace

// The record is a sibling of the wizard, so the wizard must already have its parent when this is
// called.
Kst::OxaObject& zelMoravexWizard::choiceRecord()
{
    return findChildObject(*getParent(), "SetupWizardCurrentChoices");
}

Kst::SVBase& zelMoravexWizard::svNamed(Kst::OxaObject& object, const std::string& name)
{
    const Kst::InternalAddress internal;
    return *object.getSv(object.getSvId(name, internal, true), internal);
}

void zelMoravexWizard::wizardChoicesStore()
{
    swallowFailures("choices store", [this] {
        Json::Value choices;
        copyObjectSvTexts(choiceRecord(), choices, Kst::InternalAddress());
        std::string text;
        writeJsonText(choices, text, true);
        // Written last, so a failure while copying the record or writing the JSON leaves the
        // earlier snapshot in place.
        setText(ChoicesFromLastSetupApplyId, text);
    });
}

void zelMoravexWizard::wizardChoicesRestore()
{
    swallowFailures("choices restore", [this] {
        const Kst::InternalAddress internal;
        Kst::OxaObject& record = choiceRecord();
        Json::Value choices;
        parseJsonText(svSettingText(*getSv(ChoicesFromLastSetupApplyId, internal), internal), choices, true);
        // A snapshot of "null" ends up here, since it parses to a JSON null and not to an object;
        // the record then gets its defaults.
        if (!choices.isObject()) {
            wizardChoicesDefault();
            return;
        }
        // Sources of an option card are above the declared maxima.
        const int maxSource = getMaxInputSource();
        // The limits have to be raised before the loop below writes the values, or a kept source
        // such as 14 would be above its SV's maximum. The PA sources are ULONG SVs and the monitor
        // sources UBYTE ones, hence the two ways of setting them.
        for (const char* name : {"WizardPaChannel1Source", "WizardPaChannel2Source", "WizardPaChannel3Source"})
            setSvMax<Kst::ULong>(svNamed(record, name), static_cast<Kst::ULong>(maxSource));
        for (int monitor = 1; monitor <= 6; ++monitor)
            getMonitorChoiceSV<Kst::UByte>(monitor, "Source").setMax(static_cast<Kst::UByte>(maxSource));

        // A value that is no text throws outside the inner try and ends the whole restore; the
        // choices written before it stay. A failed write of a single choice is only logged.
        for (const std::string& name : choices.getMemberNames()) {
            const Json::Value& value = JsonRead::field(choices, name);
            if (!value.isString())
                throw std::runtime_error("the choice " + name + " is no text");
            try {
                svNamed(record, name).setValueString(value.asString(), internal, true);
            } catch (const std::exception& error) {
                // One choice the record lacks or refuses leaves the others to restore.
                std::cout << "Wizard choices restore skipped " << name << ": " << error.what() << std::endl;
            }
        }
    });
}

void zelMoravexWizard::wizardChoicesDefault()
{
    swallowFailures("choices default", [this] { resetToDefaults(choiceRecord()); });
}

void zelMoravexWizard::resetToDefaults(Kst::OxaObject& object)
{
    const Kst::InternalAddress internal;
    // Holds the object inactive for the whole loop and reactivates it on leaving, also when a
    // write throws.
    const Kst::ActiveGuard inactive(object, false);
    Kst::OxaObject::SvList svs;
    object.listSvs(svs, internal);
    for (const auto& entry : svs)
        entry.second->setOxaValue(entry.second->getAttributeByName("Default"), internal, true);
}

bool zelMoravexWizard::hasStartedAtLeastOnce()
{
    const Kst::InternalAddress internal;
    return svSettingText(svNamed(choiceRecord(), "WizardHasStartedAtLeastOnce"), internal) == "Yes";
}

// Compares the text only and does not parse it: whatever differs from "null" counts as kept. A
// failed read leaves the answer at false.
bool zelMoravexWizard::hasChoicesFromLastSetupApply()
{
    bool kept = false;
    swallowFailures("choices check", [this, &kept] {
        const Kst::InternalAddress internal;
        kept = svSettingText(*getSv(ChoicesFromLastSetupApplyId, internal), internal) != "null";
    });
    return kept;
}

int zelMoravexWizard::getMaxInputSource()
{
    // A negative version such as -1 becomes a large UByte and so falls to the default, where no
    // source may be chosen.
    switch (static_cast<Kst::UByte>(hardwareVersion())) {
    case 0:
        return 6;
    case 1: // Dante card
    case 2: // digital-bus card
        return 14;
    default:
        return 0;
    }
}

#pragma once

#include "base/Exceptions.h"
#include "statevars/SV.h"
#include "values/OxaString.h"

#include <string>

class WizardContext;

namespace Kst {
class OxaObject;
class SVBase;
} // namespace Kst

// The user's answers: the node's "SetupWizardCurrentChoices" object, the
// choice record. Its choices by name, the snapshot the wizard keeps of it in
// ChoicesFromLastSetupApply, and its defaults. A choice the record lacks is
// the object model's error.
class WizardChoiceRecord
{
public:
    explicit WizardChoiceRecord(WizardContext& context);

    bool exists() { return find() != nullptr; }
    // The record; the object model's error while the node has none.
    Kst::OxaObject& object();
    Kst::SVBase& sv(const std::string& name);
    // A choice's display text; empty when it cannot be read.
    std::string text(const std::string& name);
    // A choice set from its display text; nothing while the node has no record.
    void setText(const std::string& name, const std::string& text);
    // A choice's value as a number: its enum index or its value.
    int number(const std::string& name);
    // A ULONG choice set to the number (source numbers).
    void setNumber(const std::string& name, Kst::ULong value);
    // A text choice (the speaker and amplifier summaries and their settings).
    Kst::SV<Kst::OxaString>& textSv(const std::string& name);
    // "Monitor" + monitor + suffix, as SV<T>; BadSVTypeException when that SV
    // holds another type.
    template <class T>
    Kst::SV<T>& getMonitorChoiceSV(int monitor, const std::string& suffix);

    // The snapshot operations never fail outwards.
    void store();
    void restore();
    void setDefaults();
    bool hasStartedAtLeastOnce();
    bool hasChoicesFromLastSetupApply();

    // Every readable SV of the object set to its default while the object
    // does not react.
    static void resetToDefaults(Kst::OxaObject& object);

private:
    Kst::OxaObject* find();

    WizardContext& m_context;
};

template <class T>
Kst::SV<T>& WizardChoiceRecord::getMonitorChoiceSV(int monitor, const std::string& suffix)
{
    Kst::SVBase& found = sv("Monitor" + std::to_string(monitor) + suffix);
    auto* typed = dynamic_cast<Kst::SV<T>*>(&found);
    if (!typed)
        throw Kst::BadSVTypeException(found.getId());
    return *typed;
}

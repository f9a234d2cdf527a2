#pragma once

namespace Kst {
class OxaObject;
} // namespace Kst

// What the configuration object asks of the setup wizard: the snapshot of its
// choice record. None of the three lets a failure out.
class WizardChoiceOperations
{
public:
    virtual ~WizardChoiceOperations();

    // Keeps the record's choices as the wizard's ChoicesFromLastSetupApply.
    virtual void wizardChoicesStore() = 0;
    // Puts the kept choices back into the record, or its defaults when none are kept.
    virtual void wizardChoicesRestore() = 0;
    // Sets every choice of the record to its default.
    virtual void wizardChoicesDefault() = 0;
};

// The "Wizard" of the node's virtual device; the object model's
// BadObjectException when there is none, BadProcessingObjectTypeException
// when that object is no wizard.
WizardChoiceOperations& wizardChoiceOperations(Kst::OxaObject& nodeVD);

#pragma once

// What the configuration object asks of the setup wizard object ("Wizard" in
// the node's virtual device) for the wizard-choice commands.
class WizardChoiceRecordKeeper
{
public:
    virtual ~WizardChoiceRecordKeeper() = default;

    // Keeps a snapshot of the choice record in the wizard.
    virtual void wizardChoicesStore() = 0;
    // Puts the kept snapshot back into the choice record.
    virtual void wizardChoicesRestore() = 0;
    // Sets the choice record to its defaults.
    virtual void wizardChoicesDefault() = 0;
};

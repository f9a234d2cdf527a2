/*
 * Connects the machine's virtual callbacks for the Wex link states to a flow object that a derived
 * class supplies through wexlink(). The base is virtual, so a wizard built from several such hook
 * classes still has one machine and one set of machine state.
 */
#pragma once

#include "wizard/CMoravexWizardState.h"

class WexlinkFlow;

// The machine's hooks of the Wex link channel wizard, each handed to
// WexlinkFlow. The wizard object answers the machine through it and owns
// the flow.
class WexlinkHooks : public virtual CMoravexWizardState
{
public:
    // Returns a reference, so there is no way to answer that no flow exists; the forward
    // declaration above is enough for it.
    virtual WexlinkFlow& wexlink() = 0;

protected:
    // Protected access here does not hinder the machine, since virtual dispatch ignores the access
    // of the override.
    void onEntry_RunAllPromptWexlink() override;
    void onEntry_StartWexlinkWizard() override;
    bool StartWexlinkWizard_WizardTimer(unsigned long elapsedms) override;
    void onEntry_StartWexlinkWizardWarning() override;
    void onEntry_WexlinkSampleRate() override;
    bool WexlinkSampleRate_WizardNext() override;
    void onEntry_WexlinkSampleRateWarning() override;
    void onEntry_WexlinkInputConsecutive() override;
    bool WexlinkInputConsecutive_WizardNext() override;
    void onEntry_WexlinkInputStartChannel() override;
    bool WexlinkInputStartChannel_WizardNext() override;
    void onEntry_WexlinkInputManualEdit() override;
    void onEntry_WexlinkInputNames() override;
    void onEntry_WexlinkOutputConsecutive() override;
    bool WexlinkOutputConsecutive_WizardNext() override;
    void onEntry_WexlinkOutputStartChannel() override;
    bool WexlinkOutputStartChannel_WizardNext() override;
    void onEntry_WexlinkOutputManualEdit() override;
    bool WexlinkOutputManualEdit_WizardNext() override;
    void onEntry_StartWexlinkDuplicateWarning() override;
    void onEntry_PromptWexlinkApply() override;
    void onEntry_WexlinkApply() override;
    bool WexlinkApply_WizardTimer(unsigned long elapsedms) override;
    void onEntry_WexlinkComplete() override;
    bool WexlinkComplete_WizardTimer(unsigned long elapsedms) override;
};

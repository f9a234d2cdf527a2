/*
 * Fixes, at compile time, the numbers by which the wizard finds its own SVs. zelMoravexWizard
 * inherits them, so its methods use them unqualified, both as case labels for client writes and as
 * arguments for reading and writing SVs. The ids compared in one switch must stay distinct.
 */
#pragma once

#include "values/OxaType.h"

// The ids of the setup wizard's own SVs ("Wizard" in the node's virtual device).
struct WizardSvIds
{
    static constexpr Kst::UWord WizardStatusId = 30;
    // Holds the choice record as JSON text: wizardChoicesStore writes it and wizardChoicesRestore
    // reads it back. The text "null" stands for no kept choices.
    static constexpr Kst::UWord ChoicesFromLastSetupApplyId = 32;
    static constexpr Kst::UWord WizardStateId = 40;
    static constexpr Kst::UWord WizardRunAllId = 41;
    static constexpr Kst::UWord WizardChoiceId = 43;
    static constexpr Kst::UWord AutoEQChoiceId = 44;
    static constexpr Kst::UWord AutoEQMeasurementsId = 45;
    static constexpr Kst::UWord LevelAssistOutputId = 46;
    static constexpr Kst::UWord CurrentMicPositionId = 47;
    static constexpr Kst::UWord TargetCurveId = 48;
    static constexpr Kst::UWord MicResponseId = 49;
    // Goes back to 0 ("Idle") after each event the wizard handles. Without that, a second "Next"
    // in a row would be no change and would not be run.
    static constexpr Kst::UWord WizardEventId = 50;
    static constexpr Kst::UWord LevelAssistAutoTrimId = 51;
    static constexpr Kst::UWord SetupAutoNamingId = 52;
    static constexpr Kst::UWord AmpSelectChannelId = 53;
    static constexpr Kst::UWord WizardSourceSelectId = 54;
    static constexpr Kst::UWord WizardGenericEnumChoiceId = 55;
    static constexpr Kst::UWord WizardGenericAmpLevelId = 56;
    static constexpr Kst::UWord WizardGenericAmpSensitivityId = 57;
    static constexpr Kst::UWord WizardGenericHwlContentModeId = 58;
    static constexpr Kst::UWord WizardGenericHwlMaxFixedFiltersId = 59;
    static constexpr Kst::UWord InfoStringId = 61;
    static constexpr Kst::UWord AutoEqSelectedCrossoverCodeId = 62;
    static constexpr Kst::UWord TitleStringId = 70;
    static constexpr Kst::UWord WizardHwlSelectId = 71;
    static constexpr Kst::UWord WizardAutoEqSelectId = 72;
    // WizardXlrInput1Name .. 3, WizardXlrOutput1Name .. 6.
    static constexpr Kst::UWord WizardXlrInput1NameId = 80;
    static constexpr Kst::UWord WizardXlrOutput1NameId = 90;
    static constexpr Kst::UWord CurrentMonitorId = 100;
    static constexpr Kst::UWord WizardOptionCardNameId = 101;
};

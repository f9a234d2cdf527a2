/*
 * Passes the measurement hooks of the wizard's state machine on to the measurement flow with their
 * arguments unchanged. Each override fetches the flow through measurementEntry(), which the
 * concrete wizard object supplies, and returns the flow's answer where the hook has one. No state
 * is kept here, so a change to how these screens behave belongs in the flow. The flow is fetched
 * anew on every call and must exist before the machine runs the first of these hooks.
 */
#include "wizard/MeasurementEntryHooks.h"

#include "wizard/MeasurementEntryFlow.h"

bool MeasurementEntryHooks::update_AutoEQConfigLoaded(eAutoEQConfigLoaded value)
{
    return measurementEntry().update_AutoEQConfigLoaded(value);
}

void MeasurementEntryHooks::onEntry_PromptRtaMic()
{
    measurementEntry().onEntry_PromptRtaMic();
}

void MeasurementEntryHooks::onEntry_StartAutoEQ()
{
    measurementEntry().onEntry_StartAutoEQ();
}

bool MeasurementEntryHooks::StartAutoEQ_WizardTimer(unsigned long elapsedms)
{
    return measurementEntry().StartAutoEQ_WizardTimer(elapsedms);
}

void MeasurementEntryHooks::onEntry_ExitAutoEQ()
{
    measurementEntry().onEntry_ExitAutoEQ();
}

bool MeasurementEntryHooks::ExitAutoEQ_WizardTimer(unsigned long elapsedms)
{
    return measurementEntry().ExitAutoEQ_WizardTimer(elapsedms);
}

void MeasurementEntryHooks::onEntry_PromptAutoEQChoice()
{
    measurementEntry().onEntry_PromptAutoEQChoice();
}

void MeasurementEntryHooks::onEntry_SelectAutoEqObject()
{
    measurementEntry().onEntry_SelectAutoEqObject();
}

bool MeasurementEntryHooks::SelectAutoEqObject_WizardNext()
{
    return measurementEntry().SelectAutoEqObject_WizardNext();
}

void MeasurementEntryHooks::onEntry_SelectTargetCurve()
{
    measurementEntry().onEntry_SelectTargetCurve();
}

bool MeasurementEntryHooks::SelectTargetCurve_WizardNext()
{
    return measurementEntry().SelectTargetCurve_WizardNext();
}

void MeasurementEntryHooks::onEntry_AutoEQComplete()
{
    measurementEntry().onEntry_AutoEQComplete();
}

bool MeasurementEntryHooks::AutoEQComplete_WizardTimer(unsigned long elapsedms)
{
    return measurementEntry().AutoEQComplete_WizardTimer(elapsedms);
}

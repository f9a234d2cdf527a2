#pragma once

#include "values/OxaType.h"

#include <string>

class OutputLayout;
class WizardContext;

// The stage monitors' choices in the record, the outputs and input-processing
// rows the PA system leaves them, where their outputs sit, and the monitor
// the screens show (CurrentMonitor). Monitors are numbered 1..6; another
// number names no choice and throws.
class MonitorLayout
{
public:
    MonitorLayout(WizardContext& context, OutputLayout& outputs);

    // Writes are heard and clamped to the SV's range.
    void setMonitorInUse(int monitor, bool inUse);
    bool isMonitorInUse(int monitor);
    std::string getMonitorSpeaker(int monitor);
    void setMonitorSpeakerMode(int monitor, Kst::UByte mode);
    Kst::UByte getMonitorSpeakerMode(int monitor);
    void setMonitorSpeakerUsage(int monitor, const std::string& usage);
    void setMonitorSourceMax(int monitor, Kst::UByte max);
    void setMonitorSource(int monitor, Kst::UByte source);
    int getMonitorSource(int monitor);
    void setMonitorInputProcessing(int monitor, bool processing);
    bool getMonitorInputProcessing(int monitor);

    // CurrentMonitor and the machine's parameter of that name (without its
    // update hook); the parameter's verdict.
    Kst::ULong getCurrentMonitor();
    bool setCurrentMonitor(int monitor);

    // Outputs and input-processing rows left after the PA system and
    // monitors 1..throughMonitor, into MonitorOutputsAvailable and (with
    // storeRows) MonitorInputProcessingRowsAvailable.
    void storeMonitorBudget(int throughMonitor, bool storeRows);
    // Outputs the PA system takes ahead of the monitors; none without one.
    int paOutputsBeforeMonitors();
    // Output indices of the first and the last monitor output; the last is
    // right once MonitorOutputsAvailable holds what the last monitor leaves.
    int firstMonitorOutput();
    int lastMonitorOutput();
    // Outputs the current monitor's speaker can take: its inputs, at most
    // what is left.
    int getMonitorSpeakerWays();
    // Whether the current monitor may be asked for an input-processing row:
    // its source has one already, or a row is left.
    bool canOfferMonitorInputProcessing();
    // "monitor 2 high" and the like for the output index; "" for an output
    // no monitor in use takes.
    std::string monitorOutputLineName(int output);

private:
    WizardContext& m_context;
    OutputLayout& m_outputs;
};

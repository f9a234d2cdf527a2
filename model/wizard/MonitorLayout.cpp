/*
 * Keeps the per-monitor wizard choices in the record and works out which of the six outputs the
 * monitors occupy. The accessors go straight to one named choice of a monitor, so nothing is
 * cached here. storeMonitorBudget turns the PA size and the speaker modes into the number of free
 * outputs and stores it in the machine, where lastMonitorOutput and getMonitorSpeakerWays read it.
 * It therefore has to run again after a speaker mode or the PA layout changes, or those two answer
 * from old figures.
 */
#include "wizard/MonitorLayout.h"

#include "tuning/CabinetInfo.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/OutputLayout.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>
#include <set>

MonitorLayout::MonitorLayout(WizardContext& context, OutputLayout& outputs)
    : m_context(context)
    , m_outputs(outputs)
{
}

void MonitorLayout::setMonitorInUse(int monitor, bool inUse)
{
    m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "InUse")
        .setValue(inUse ? 1 : 0, Kst::InternalAddress(), true);
}

bool MonitorLayout::isMonitorInUse(int monitor)
{
    return m_context.choices().getMonitorChoiceSV<Kst::UByte>(monitor, "InUse").getValue(Kst::InternalAddress(), false)
           != 0;
}

std::string MonitorLayout::getMonitorSpeaker(int monitor)
{
    return m_context.choices()
        .getMonitorChoiceSV<Kst::OxaString>(monitor, "Speaker")
        .getValue(Kst::InternalAddress(), false);
}

void MonitorLayout::setMonitorSpeakerMode(int monitor, Kst::UByte mode)
{
    m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode")
        .setValue(mode, Kst::InternalAddress(), true);
}

Kst::UByte MonitorLayout::getMonitorSpeakerMode(int monitor)
{
    return m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode")
        .getValue(Kst::InternalAddress(), false);
}

void MonitorLayout::setMonitorSpeakerUsage(int monitor, const std::string& usage)
{
    m_context.choices()
        .getMonitorChoiceSV<Kst::OxaString>(monitor, "SpeakerUsage")
        .setValue(usage, Kst::InternalAddress(), true);
}

void MonitorLayout::setMonitorSourceMax(int monitor, Kst::UByte max)
{
    m_context.choices().getMonitorChoiceSV<Kst::UByte>(monitor, "Source").setMax(max);
}

void MonitorLayout::setMonitorSource(int monitor, Kst::UByte source)
{
    m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "Source")
        .setValue(source, Kst::InternalAddress(), true);
}

int MonitorLayout::getMonitorSource(int monitor)
{
    return m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "Source")
        .getValue(Kst::InternalAddress(), false);
}

void MonitorLayout::setMonitorInputProcessing(int monitor, bool processing)
{
    m_context.choices()
        .getMonitorChoiceSV<Kst::UByte>(monitor, "InputProcessing")
        .setValue(processing ? 1 : 0, Kst::InternalAddress(), true);
}

bool MonitorLayout::getMonitorInputProcessing(int monitor)
{
    return m_context.choices()
               .getMonitorChoiceSV<Kst::UByte>(monitor, "InputProcessing")
               .getValue(Kst::InternalAddress(), false)
           != 0;
}

Kst::ULong MonitorLayout::getCurrentMonitor()
{
    return m_context.number(WizardSvIds::CurrentMonitorId);
}

bool MonitorLayout::setCurrentMonitor(int monitor)
{
    // The number lives both in the record, which getCurrentMonitor reads, and in the machine, so
    // both are written together. The result is the machine's answer alone; the record has been
    // written by then.
    m_context.setNumber(WizardSvIds::CurrentMonitorId, static_cast<Kst::ULong>(monitor));
    return m_context.machine().SetCurrentMonitorValue(monitor);
}

int MonitorLayout::paOutputsBeforeMonitors()
{
    return m_context.machine().GetItemsToSetupValue() == CMoravexWizardState::eItemsToSetup::StageMonitors
               ? 0
               : m_outputs.getPaOutputCount();
}

void MonitorLayout::storeMonitorBudget(int throughMonitor, bool storeRows)
{
    CMoravexWizardState& machine = m_context.machine();
    int used = paOutputsBeforeMonitors();
    // A speaker mode is one less than the outputs it takes, and each monitor up to throughMonitor
    // counts whether or not it is in use. With 2 PA outputs and monitor 1 in mode 1, used is 2 + 2
    // = 4, which leaves 2.
    for (int monitor = 1; monitor <= throughMonitor; ++monitor)
        used += getMonitorSpeakerMode(monitor) + 1;
    machine.SetMonitorOutputsAvailableValue(6 - used);
    if (!storeRows)
        return;
    int paRows = 0;
    // The input format value is one less than its rows, and an aux-fed sub needs a row of its own.
    // Format 1 with such a sub takes 3 rows and leaves 0; with monitors only, all 3 stay free.
    if (machine.GetItemsToSetupValue() != CMoravexWizardState::eItemsToSetup::StageMonitors)
        paRows = static_cast<int>(machine.GetPaInputFormatValue()) + 1 + (m_outputs.isSubAuxFed() ? 1 : 0);
    machine.SetMonitorInputProcessingRowsAvailableValue(3 - paRows);
}

int MonitorLayout::firstMonitorOutput()
{
    return paOutputsBeforeMonitors();
}

int MonitorLayout::lastMonitorOutput()
{
    // Indices end at 5, so 2 outputs still available put the last monitor output at index 3.
    return 5 - m_context.machine().GetMonitorOutputsAvailableValue();
}

int MonitorLayout::getMonitorSpeakerWays()
{
    CabinetInfo cabinet;
    cabinet.fromXml(getMonitorSpeaker(static_cast<int>(getCurrentMonitor())));
    const auto inputs = static_cast<int>(m_context.library().getMainCabinetInputCount(cabinet));
    return std::min(m_context.machine().GetMonitorOutputsAvailableValue(), inputs);
}

bool MonitorLayout::canOfferMonitorInputProcessing()
{
    const int current = static_cast<int>(getCurrentMonitor());
    // Holds sources rather than monitors, so two processed monitors on the same source use up one
    // row.
    std::set<int> processed;
    for (int monitor = 1; monitor < current; ++monitor) {
        if (getMonitorInputProcessing(monitor))
            processed.insert(getMonitorSource(monitor));
    }
    // A source shared with an earlier processed monitor reuses that row.
    if (processed.count(getMonitorSource(current)) != 0)
        return true;
    return static_cast<int>(processed.size()) < m_context.machine().GetMonitorInputProcessingRowsAvailableValue();
}

std::string MonitorLayout::monitorOutputLineName(int output)
{
    static const char* const wayNames[3][3] = {{"", "", ""}, {" high", " low", ""}, {" high", " mid", " low"}};
    const int first = firstMonitorOutput();
    int next = first;
    std::string name;
    // A monitor in use takes at least one output, so no more than 6 - first of them can fit behind
    // the PA.
    for (int monitor = 1; monitor <= 6 - first; ++monitor) {
        int ways = 0;
        if (isMonitorInUse(monitor))
            ways = std::min(getMonitorSpeakerMode(monitor) + 1, 3);
        // next runs on across monitors. With first at 2 and monitor 1 two-way, indices 2 and 3
        // become "monitor 1 high" and "monitor 1 low", and monitor 2 starts at 4.
        for (int way = 0; way < ways; ++way, ++next) {
            if (next == output)
                name = "monitor " + std::to_string(monitor) + wayNames[ways - 1][way];
        }
    }
    return name;
}

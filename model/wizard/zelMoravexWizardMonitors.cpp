// The stage monitors' choices in the record, the outputs and input-processing
// rows the PA system leaves them, and where their outputs sit.

#include "wizard/zelMoravexWizard.h"

#include <algorithm>
#include <set>

// Stores the choices of monitors 1 to 6 by number and field name, and works out how six outputs
// and three input-processing rows are shared with the PA. Monitors take outputs in number order
// right after the PA's, using their speaker mode plus one. storeMonitorBudget writes what is left,
// and lastMonitorOutput and getMonitorSpeakerWays read that stored value, so their answers depend
// on which monitors it was last run through. While speakers are being chosen the current monitor
// doubles as the count so far, until commitMonitorSpeakers fixes it.
void zelMoravexWizard::setMonitorInUse(int monitor, bool inUse)
{
    getMonitorChoiceSV<Kst::UByte>(monitor, "InUse").setValue(inUse ? 1 : 0, Kst::InternalAddress(), true);
}

bool zelMoravexWizard::isMonitorInUse(int monitor)
{
    return getMonitorChoiceSV<Kst::UByte>(monitor, "InUse").getValue(Kst::InternalAddress(), false) != 0;
}

std::string zelMoravexWizard::getMonitorSpeaker(int monitor)
{
    return getMonitorChoiceSV<Kst::OxaString>(monitor, "Speaker").getValue(Kst::InternalAddress(), false);
}

void zelMoravexWizard::setMonitorSpeakerMode(int monitor, Kst::UByte mode)
{
    getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode").setValue(mode, Kst::InternalAddress(), true);
}

Kst::UByte zelMoravexWizard::getMonitorSpeakerMode(int monitor)
{
    return getMonitorChoiceSV<Kst::UByte>(monitor, "SpeakerMode").getValue(Kst::InternalAddress(), false);
}

void zelMoravexWizard::setMonitorSpeakerUsage(int monitor, const std::string& usage)
{
    getMonitorChoiceSV<Kst::OxaString>(monitor, "SpeakerUsage").setValue(usage, Kst::InternalAddress(), true);
}

void zelMoravexWizard::setMonitorSourceMax(int monitor, Kst::UByte max)
{
    getMonitorChoiceSV<Kst::UByte>(monitor, "Source").setMax(max);
}

void zelMoravexWizard::setMonitorSource(int monitor, Kst::UByte source)
{
    getMonitorChoiceSV<Kst::UByte>(monitor, "Source").setValue(source, Kst::InternalAddress(), true);
}

int zelMoravexWizard::getMonitorSource(int monitor)
{
    return getMonitorChoiceSV<Kst::UByte>(monitor, "Source").getValue(Kst::InternalAddress(), false);
}

void zelMoravexWizard::setMonitorInputProcessing(int monitor, bool processing)
{
    getMonitorChoiceSV<Kst::UByte>(monitor, "InputProcessing")
        .setValue(processing ? 1 : 0, Kst::InternalAddress(), true);
}

bool zelMoravexWizard::getMonitorInputProcessing(int monitor)
{
    return getMonitorChoiceSV<Kst::UByte>(monitor, "InputProcessing").getValue(Kst::InternalAddress(), false) != 0;
}

// The number is unsigned and becomes 0 after stepping back past the first monitor. Cast it to int
// before subtracting, as the callers do, or 0 minus 1 wraps to a huge value.
Kst::ULong zelMoravexWizard::getCurrentMonitor()
{
    return getSvValue<Kst::ULong>(CurrentMonitorId, Kst::InternalAddress());
}

// Writes the number in two places, the value getCurrentMonitor reads and the state behind
// SetCurrentMonitorValue. Changing the monitor by another route would let the two drift apart.
bool zelMoravexWizard::setCurrentMonitor(int monitor)
{
    setSvValue<Kst::ULong>(CurrentMonitorId, static_cast<Kst::ULong>(monitor), Kst::InternalAddress());
    return SetCurrentMonitorValue(monitor);
}

int zelMoravexWizard::paOutputsBeforeMonitors()
{
    return GetItemsToSetupValue() == eItemsToSetup::StageMonitors ? 0 : getPaOutputCount();
}

// Counts the PA's outputs plus those of monitors 1 to throughMonitor; 0 counts the PA alone. With
// 2 PA outputs, monitor 1 in mode 1 and monitor 2 in mode 0, a call through 2 uses 2 + 2 + 1 = 5
// and leaves 1.
void zelMoravexWizard::storeMonitorBudget(int throughMonitor, bool storeRows)
{
    int used = paOutputsBeforeMonitors();
    for (int monitor = 1; monitor <= throughMonitor; ++monitor)
        used += getMonitorSpeakerMode(monitor) + 1;
    SetMonitorOutputsAvailableValue(6 - used);
    if (!storeRows)
        return;
    int paRows = 0;
    // The PA takes its input format value plus one rows, and one more for an aux-fed sub: value 1
    // with such a sub takes all 3.
    if (GetItemsToSetupValue() != eItemsToSetup::StageMonitors)
        paRows = static_cast<int>(GetPaInputFormatValue()) + 1 + (isSubAuxFed() ? 1 : 0);
    SetMonitorInputProcessingRowsAvailableValue(3 - paRows);
}

int zelMoravexWizard::firstMonitorOutput()
{
    return paOutputsBeforeMonitors();
}

// Counts from 0: with 5 outputs used the budget holds 1, and the last used output is 4.
int zelMoravexWizard::lastMonitorOutput()
{
    return 5 - GetMonitorOutputsAvailableValue();
}

int zelMoravexWizard::getMonitorSpeakerWays()
{
    CabinetInfo cabinet;
    cabinet.fromXml(getMonitorSpeaker(static_cast<int>(getCurrentMonitor())));
    const auto inputs = static_cast<int>(m_wizardInfo.getMainCabinetInputCount(cabinet));
    return std::min(GetMonitorOutputsAvailableValue(), inputs);
}

// Rows are counted per distinct source, not per monitor. If monitors 1 and 2 both process source 0
// and one row is available, monitor 3 is offered processing on source 0 but not on source 1.
bool zelMoravexWizard::canOfferMonitorInputProcessing()
{
    const int current = static_cast<int>(getCurrentMonitor());
    std::set<int> processed;
    for (int monitor = 1; monitor < current; ++monitor) {
        if (getMonitorInputProcessing(monitor))
            processed.insert(getMonitorSource(monitor));
    }
    // A source shared with an earlier processed monitor reuses that row.
    if (processed.count(getMonitorSource(current)) != 0)
        return true;
    return static_cast<int>(processed.size()) < GetMonitorInputProcessingRowsAvailableValue();
}

// The current monitor is read as the count and then reset to 1, so a second run would record a
// single monitor; the pending flag prevents that until a monitor speaker screen raises it again.
void zelMoravexWizard::commitMonitorSpeakers()
{
    if (!m_monitorSpeakersPending)
        return;
    m_monitorSpeakersPending = false;
    const int count = static_cast<int>(getCurrentMonitor());
    // Also clears marks left on higher monitors, such as monitor 3 after the user stepped back and
    // stopped at 2.
    for (int monitor = 1; monitor <= 6; ++monitor)
        setMonitorInUse(monitor, monitor <= count);
    SetMonitorCountValue(count);
    setCurrentMonitor(1);
}

void zelMoravexWizard::updateFirstMonitorPowered()
{
    // The number of PA outputs is also the index of the first monitor's first output. If the PA
    // uses all six, walkFlag gets 6 and answers false.
    SetSpeakerIsPoweredValue(walkFlag(m_setupWalk.outputPowered, paOutputsBeforeMonitors()) ? eSpeakerIsPowered::Yes
                                                                                            : eSpeakerIsPowered::No);
}

// Replays the handing out of outputs until it meets the one asked for. With 2 PA outputs and a
// bi-amped monitor 1, output 2 is "monitor 1 high" and output 3 "monitor 1 low"; an output no
// monitor takes gives an empty name.
std::string zelMoravexWizard::monitorOutputLineName(int output)
{
    static const char* const wayNames[3][3] = {{"", "", ""}, {" high", " low", ""}, {" high", " mid", " low"}};
    const int first = firstMonitorOutput();
    int next = first;
    std::string name;
    for (int monitor = 1; monitor <= 6 - first; ++monitor) {
        int ways = 0;
        // The cap of 3 keeps the index inside wayNames. A monitor not in use has 0 ways, so the
        // loop below is skipped and row -1 is not read.
        if (isMonitorInUse(monitor))
            ways = std::min(getMonitorSpeakerMode(monitor) + 1, 3);
        for (int way = 0; way < ways; ++way, ++next) {
            if (next == output)
                name = "monitor " + std::to_string(monitor) + wayNames[ways - 1][way];
        }
    }
    return name;
}

#pragma once

#include "values/OxaString.h"
#include "wizard/CMoravexWizardState.h"

#include <string>
#include <vector>

class MonitorLayout;
class OutputLayout;
class WizardContext;

// The input sources the PA channels and the monitors take: their names (the
// processor's own inputs, then the option card's channels as read at the
// start of a setup run), the lists the input screens offer, and the XLR
// jack formats and the clock reference those sources need.
class InputSources
{
public:
    InputSources(WizardContext& context, OutputLayout& outputs, MonitorLayout& monitors);

    // Input source 0..14 by name; "" for a card channel before a run read them.
    std::string getSourceName(int source);
    const std::vector<std::string>& optionCardSourceNames() const { return m_optionCardSourceNames; }
    // The option card's channel names of this hardware version, read afresh.
    void loadOptionCardSourceNames();

    // PA channel 1..3: its source list (without the sources of the channels
    // before it and those sharing their jack), and the pick stored into its choice.
    void fillPaSourceList(int channel);
    void storePaSource(int channel);
    // The entry and the pick of the second and the third PA channel's screens.
    void fillPaChannel2SourceList() { fillPaSourceList(2); }
    void fillPaChannel3SourceList() { fillPaSourceList(3); }
    void storePaChannel2Source() { storePaSource(2); }
    void storePaChannel3Source() { storePaSource(3); }
    // The sources 0..maxSource monitor 1..6 may take: those whose XLR jack carries the
    // audio kind the sources chosen before it use; false when those sources
    // already ask one jack for analog and AES audio.
    bool monitorSourceList(int monitor, int maxSource, std::vector<Kst::OxaString>& offered);

    // Jack formats and clock: false (with the change requested and announced)
    // when the source needs a format or clock the processor does not have.
    bool checkSourceJackFormat(const std::string& sourceName);
    // After a pick: where the jack notice goes back and on to, when one is due.
    void checkPickedSource(const std::string& picked, CMoravexWizardState::ePreviousInputSelectState previous,
                           CMoravexWizardState::eNextInputSelectState next);
    void releaseJackFormats(const std::vector<Kst::OxaString>& offeredSources);
    void releaseClockReference(unsigned position);
    // Writes the jack formats the sources in use need into Settings.
    void applyInputFormats();
    // The clock follows the option card when a source of it asked for that.
    void applyClockReference();
    // WizardXlrInput1Name .. 3 and WizardOptionCardName for the connections screen.
    void setInputConnectionNames();

private:
    // Source numbers of the PA channels and monitors in use.
    std::vector<int> sourcesInUse();
    // The sources the PA channels and the monitors before this one use, by name.
    std::vector<std::string> sourcesBeforeMonitor(int monitor);

    WizardContext& m_context;
    OutputLayout& m_outputs;
    MonitorLayout& m_monitors;
    std::vector<std::string> m_optionCardSourceNames;
};

#pragma once

#include <string>

class WizardContext;

// Where the chosen systems sit on the six outputs (as indices 0..5): the
// main speakers' outputs way by way, then the subs, then the monitors. Every
// answer is read afresh from the choice record (a choice that cannot be read
// reads as empty text) and the machine's AmpSelectWay; a layout that cannot
// be reports the flow error.
class OutputLayout
{
public:
    explicit OutputLayout(WizardContext& context);

    int getMainSpeakerWayCount();
    int getMainCabinetCount();
    int getMainOutputCount();
    int getSubOutputCount();
    int getPaOutputCount();
    int getAmpWayCount();
    bool isSubAuxFed();
    // "main", "sub" or "monitor"; "Out of Range" for another index.
    std::string getOutputRole(int output);
    // The way AmpSelectWay names: "main", "high", "mid", "low", "sub" or "-Default-".
    std::string getWayName();
    int getWayFirstOutput();
    int getWayOutputCount();
    // Output1Amp .. Output6Amp; empty (with the flow error) for another index.
    std::string getAmpChoiceName(int output);
    // WizardXlrOutput1Name .. 6: the outputs of the loaded preset's crossovers
    // that the PA system and the monitors use, empty for the others.
    void setOutputConnectionNames();
    // An output format as the titles say it: "mono", "mono x2", "stereo", ...
    static std::string formatWord(const std::string& format);

private:
    WizardContext& m_context;
};

#pragma once

#include "tuning/AmpSpecs.h"
#include "tuning/AmplifierData.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/CabinetInfo.h"
#include "tuning/SpeakerTuning.h"
#include "tuning/SpeakerTuningInfo.h"
#include "values/OxaString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The setup wizard's library of speaker tunings and amplifier data, read from
// two folders of tuning files. It keeps the speaker-tuning summaries, the
// amplifier files by summary, the four choice lists of XML summary texts in
// the library's order, and amplifier data read on demand. It runs on the
// wizard's thread and takes no locks.
class WizardInfo
{
public:
    WizardInfo();
    WizardInfo(const WizardInfo&) = delete;
    WizardInfo& operator=(const WizardInfo&) = delete;
    virtual ~WizardInfo();

    // Both folders are empty until set: an unset library reads nothing.
    void setSpeakerTuningFolder(const std::string& folder);
    void setAmpDataFolder(const std::string& folder);
    const std::string& speakerTuningFolder() const { return m_speakerTuningFolder; }
    const std::string& ampDataFolder() const { return m_ampDataFolder; }

    // Rescans both folders (removing superseded files) and rebuilds the lists;
    // a folder that exists but cannot be listed throws Kst::KstException.
    void loadLibrary();
    void loadSpeakerTunings();
    void loadAmplifierInfos();
    void buildMainCabinetList();
    void buildSubwooferCabinetList();
    void buildAmplifierLists();

    // The largest input count of a non-"Subwoofer" cabinet of the given model
    // in the tunings of the given brand and series; 0 when there is none.
    std::uint32_t getMainCabinetInputCount(const CabinetInfo& cabinet) const;
    // The usages of the cabinets of the given series and model in the tunings
    // of the given brand: "General", "Short Throw", "Long Throw", "Floor
    // Monitor", "Near Field Monitor" first, others as found; never empty.
    std::vector<Kst::OxaString> getCabinetUsages(const CabinetInfo& cabinet) const;

    // Reads one tuning file in full into tuning; any failure throws
    // Kst::KstException "Speaker file error".
    void loadSpeakerTuning(SpeakerTuning& tuning, const std::string& path) const;
    // (Re)reads a known amplifier's data file; any failure throws
    // Kst::KstException "Amplifier file error" and keeps what was loaded before.
    void loadAmplifierData(const AmplifierInfo& amplifier);
    // Loads the amplifier's data, then appends per specification its
    // sensitivity, or its max analog input when it has none.
    void getAmpSensitivities(const AmplifierInfo& amplifier, std::vector<Kst::OxaString>& out);
    // From loaded data only: the selections of every specification whose
    // sensitivity or max analog input is the given text.
    void getAmpLevels(const AmplifierInfo& amplifier, const std::string& sensitivity,
                      std::vector<Kst::OxaString>& out) const;
    // From loaded data only: copies the last such specification into out.
    void getAmpSpecs(const AmplifierInfo& amplifier, const std::string& sensitivity, AmpSpecs& out) const;

    // Checks a whole ".hdf" file in buffer against its file name (with
    // extension, without folder), unscrambling a scrambled payload in place.
    // True when the check value matches; payloadOffset is then where the XML
    // payload starts.
    static bool decodeHdf(char* buffer, std::size_t length, std::size_t& payloadOffset, const std::string& name);
    // Writes the container of inputPath to outputPath, checked under name
    // (the output's file name). False when a file cannot be read or written.
    static bool encodeHdf(const std::string& inputPath, const std::string& outputPath, const std::string& name,
                          bool scramble);

    const std::vector<SpeakerTuningInfo>& speakerTunings() const { return m_speakerTunings; }
    const std::map<AmplifierInfo, Kst::OxaString>& amplifierFiles() const { return m_amplifierFiles; }
    const std::map<AmplifierInfo, AmplifierData>& loadedAmplifierData() const { return m_loadedAmplifierData; }
    const std::map<AmplifierInfo, Kst::OxaString>& amplifierXml() const { return m_amplifierXml; }
    const std::map<AmplifierInfo, Kst::OxaString>& poweredSpeakerXml() const { return m_poweredSpeakerXml; }
    const std::map<CabinetInfo, Kst::OxaString>& mainCabinetXml() const { return m_mainCabinetXml; }
    const std::map<CabinetInfo, Kst::OxaString>& subwooferCabinetXml() const { return m_subwooferCabinetXml; }
    const std::vector<Kst::OxaString>& mainCabinetList() const { return m_mainCabinetList; }
    const std::vector<Kst::OxaString>& subwooferCabinetList() const { return m_subwooferCabinetList; }
    const std::vector<Kst::OxaString>& amplifierList() const { return m_amplifierList; }
    const std::vector<Kst::OxaString>& poweredSpeakerList() const { return m_poweredSpeakerList; }

private:
    void buildCabinetList(bool subwoofers, std::map<CabinetInfo, Kst::OxaString>& xml,
                          std::vector<Kst::OxaString>& list);

    std::vector<SpeakerTuningInfo> m_speakerTunings;
    std::map<AmplifierInfo, Kst::OxaString> m_amplifierFiles;
    std::map<AmplifierInfo, AmplifierData> m_loadedAmplifierData;
    std::map<AmplifierInfo, Kst::OxaString> m_amplifierXml;
    std::map<AmplifierInfo, Kst::OxaString> m_poweredSpeakerXml;
    std::map<CabinetInfo, Kst::OxaString> m_mainCabinetXml;
    std::map<CabinetInfo, Kst::OxaString> m_subwooferCabinetXml;
    std::vector<Kst::OxaString> m_mainCabinetList;
    std::vector<Kst::OxaString> m_subwooferCabinetList;
    std::vector<Kst::OxaString> m_amplifierList;
    std::vector<Kst::OxaString> m_poweredSpeakerList;
    std::string m_speakerTuningFolder;
    std::string m_ampDataFolder;
};

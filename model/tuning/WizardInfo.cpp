/*
 * Fills a library of cabinet and amplifier summaries from tuning files and answers the wizard's
 * queries from it. A scan decodes and parses the files of a folder, drops superseded ones and
 * stores the summaries; the build methods then derive sorted maps of XML texts and flat lists from
 * them. Full amplifier data is read only on demand, through the path remembered for its summary,
 * and kept for the level and specification queries. The container format is read and written by a
 * pair of static methods at the end.
 */
#include "tuning/WizardInfo.h"

#include "base/Exceptions.h"
#include "tuning/TuningFiles.h"
#include "tuning/TuningXml.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t headerSize = 5; // scramble flag, then the check value big-endian
constexpr char scrambledFlag = 1;

// The whole file in one read.
std::vector<char> readWholeFile(const fs::path& path)
{
    // Throws a filesystem error for a missing file; the callers catch it as a std::exception
    // together with the exception below.
    const std::uintmax_t size = fs::file_size(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    // A read that yields fewer bytes than the measured size sets the stream's fail state, so a
    // file that shrank meanwhile is refused instead of being used in part. An empty file passes as
    // an empty buffer.
    if (!in || !in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
        throw Kst::KstException("Could not read " + path.string());
    return buffer;
}

// The XML text of a tuning file: a ".xml" file as it is, any other file as a
// container checked against its name; a failed check throws checkFailure.
std::string readTuningText(const fs::path& path, const char* checkFailure)
{
    std::vector<char> buffer = readWholeFile(path);
    if (path.extension() == ".xml")
        return std::string(buffer.begin(), buffer.end());
    std::size_t payloadOffset = 0;
    // The check covers the file name with its extension, so a container renamed on disk no longer
    // decodes. The payload is unscrambled inside this local buffer; the file stays as it is.
    if (!WizardInfo::decodeHdf(buffer.data(), buffer.size(), payloadOffset, path.filename().string()))
        throw Kst::KstException(checkFailure);
    return std::string(buffer.begin() + static_cast<std::ptrdiff_t>(payloadOffset), buffer.end());
}

// Reads every tuning file of a folder with read (which answers false to leave
// a file out), removes superseded files, and answers the remaining readable
// files' summaries in listing order. An unusable file is left out without a
// message.
template <typename Summary, typename Read>
std::vector<std::pair<std::string, Summary>> scanTuningFolder(const std::string& folder, Read read)
{
    const std::vector<fs::path> files = listTuningFiles(folder);
    // Keyed by path text, the same form in which the duplicate removal asks about files and
    // reports the deleted ones.
    std::map<std::string, Summary> readable;
    for (const fs::path& file : files) {
        // The try block is per file, so one damaged file does not end the scan. A file that throws
        // or is answered with false stays out of the map and counts as unreadable below, which
        // means it cannot supersede another file.
        try {
            Summary summary;
            if (read(file, summary))
                readable.emplace(file.string(), std::move(summary));
        } catch (const std::exception&) {
        }
    }
    // Runs only after every file has been tried, because which version wins depends on which ones
    // proved readable. This deletes files on disk, so a stricter read function also changes what
    // is kept.
    const std::set<std::string> deleted =
        removeDuplicateTuningFiles(files, [&readable](const std::string& path) { return readable.count(path) != 0; });
    std::vector<std::pair<std::string, Summary>> result;
    // Walks the listing rather than the map, whose string order may differ from the listing's path
    // order.
    for (const fs::path& file : files) {
        const auto found = readable.find(file.string());
        if (found != readable.end() && deleted.count(found->first) == 0)
            result.emplace_back(found->first, std::move(found->second));
    }
    return result;
}

// The array order is the order in which getCabinetUsages offers these usages.
const char* const knownUsages[] = {"General", "Short Throw", "Long Throw", "Floor Monitor", "Near Field Monitor"};

// Accepts either text because getAmpSensitivities offers the max analog input for a specification
// without a sensitivity, and that choice must find its specification again.
bool matchesSensitivity(const AmpSpecs& specs, const std::string& sensitivity)
{
    return specs.sensitivity == sensitivity || specs.maxAnalogInput == sensitivity;
}

} // namespace

WizardInfo::WizardInfo() = default;

WizardInfo::~WizardInfo() = default;

void WizardInfo::setSpeakerTuningFolder(const std::string& folder)
{
    m_speakerTuningFolder = folder;
}

void WizardInfo::setAmpDataFolder(const std::string& folder)
{
    m_ampDataFolder = folder;
}

// Each build step reads what the load before it stored, so the loads must come first. An exception
// from the speaker folder ends the call before the amplifiers are touched.
void WizardInfo::loadLibrary()
{
    loadSpeakerTunings();
    buildMainCabinetList();
    buildSubwooferCabinetList();
    loadAmplifierInfos();
    buildAmplifierLists();
}

void WizardInfo::loadSpeakerTunings()
{
    // Cleared before the scan, so a folder that cannot be listed leaves no summaries rather than
    // the previous ones.
    m_speakerTunings.clear();
    auto found =
        scanTuningFolder<SpeakerTuningInfo>(m_speakerTuningFolder, [](const fs::path& file, SpeakerTuningInfo& info) {
            const Kst::XmlDocument document = TuningXml::parse(readTuningText(file, "dat file error"));
            const Kst::XmlElement root = TuningXml::firstElement(document);
            // Answering false for another root element leaves the file out and makes it count as
            // unreadable in the duplicate removal.
            if (root.name() != "SpeakerTuning")
                return false;
            info.filePath = file.string();
            info.readXml(root);
            return true;
        });
    for (auto& entry : found)
        m_speakerTunings.push_back(std::move(entry.second));
}

void WizardInfo::loadAmplifierInfos()
{
    // Only the paths by summary are dropped here; amplifier data already loaded stays in its own
    // map.
    m_amplifierFiles.clear();
    const auto found = scanTuningFolder<AmplifierInfo>(m_ampDataFolder, [](const fs::path& file, AmplifierInfo& info) {
        return readAmplifierSummary(readTuningText(file, "hdf file error"), info);
    });
    // An equivalent summary keeps the first key and takes the later path.
    for (const auto& entry : found)
        m_amplifierFiles[entry.second] = entry.first;
}

// The map both sorts the cabinets and merges equivalent ones from different tunings: the first
// keeps the key, the last supplies the text. The list then repeats the map's texts in key order,
// so the two must be rebuilt together.
void WizardInfo::buildCabinetList(bool subwoofers, std::map<CabinetInfo, Kst::OxaString>& xml,
                                  std::vector<Kst::OxaString>& list)
{
    xml.clear();
    list.clear();
    for (const SpeakerTuningInfo& tuning : m_speakerTunings) {
        for (const CabinetInfo& cabinet : tuning.cabinets) {
            // Just the exact type "Subwoofer" goes to the subwoofer list; every other type, an
            // empty one included, counts as a main cabinet.
            if ((cabinet.type == "Subwoofer") != subwoofers)
                continue;
            std::string text;
            cabinet.toXml(text);
            xml[cabinet] = text;
        }
    }
    for (const auto& entry : xml)
        list.push_back(entry.second);
}

void WizardInfo::buildMainCabinetList()
{
    buildCabinetList(false, m_mainCabinetXml, m_mainCabinetList);
}

void WizardInfo::buildSubwooferCabinetList()
{
    buildCabinetList(true, m_subwooferCabinetXml, m_subwooferCabinetList);
}

void WizardInfo::buildAmplifierLists()
{
    m_amplifierXml.clear();
    m_poweredSpeakerXml.clear();
    m_amplifierList.clear();
    m_poweredSpeakerList.clear();
    // The flag sends each summary to exactly one of the two maps, and the lists are then copied
    // from them in key order.
    for (const auto& entry : m_amplifierFiles) {
        std::string text;
        entry.first.toXml(text);
        (entry.first.poweredSpeaker ? m_poweredSpeakerXml : m_amplifierXml)[entry.first] = text;
    }
    for (const auto& entry : m_amplifierXml)
        m_amplifierList.push_back(entry.second);
    for (const auto& entry : m_poweredSpeakerXml)
        m_poweredSpeakerList.push_back(entry.second);
}

// Brand and series are compared with those of the tuning, and only the model with the cabinet
// itself. Matching cabinets with 1 and 2 inputs give 2.
std::uint32_t WizardInfo::getMainCabinetInputCount(const CabinetInfo& cabinet) const
{
    std::uint32_t count = 0;
    for (const SpeakerTuningInfo& tuning : m_speakerTunings) {
        if (tuning.brand != cabinet.brand || tuning.series != cabinet.series)
            continue;
        for (const CabinetInfo& candidate : tuning.cabinets) {
            if (candidate.type != "Subwoofer" && candidate.model == cabinet.model)
                count = std::max(count, candidate.inputCount);
        }
    }
    return count;
}

// Collects the distinct usages in library order, then rearranges them. Here the series is the
// cabinet's own, unlike in getMainCabinetInputCount. Found usages "Wall", "Long Throw", "General"
// come out as "General", "Long Throw", "Wall".
std::vector<Kst::OxaString> WizardInfo::getCabinetUsages(const CabinetInfo& cabinet) const
{
    std::vector<Kst::OxaString> found;
    for (const SpeakerTuningInfo& tuning : m_speakerTunings) {
        if (tuning.brand != cabinet.brand)
            continue;
        for (const CabinetInfo& candidate : tuning.cabinets) {
            if (candidate.series == cabinet.series && candidate.model == cabinet.model
                && std::find(found.begin(), found.end(), candidate.usage) == found.end())
                found.push_back(candidate.usage);
        }
    }
    // Without a match "General" stands in, which is what keeps the result from being empty.
    if (found.empty())
        found.emplace_back("General");
    std::vector<Kst::OxaString> usages;
    for (const char* known : knownUsages) {
        if (std::find(found.begin(), found.end(), known) != found.end())
            usages.emplace_back(known);
    }
    for (const Kst::OxaString& usage : found) {
        if (std::find(std::begin(knownUsages), std::end(knownUsages), usage) == std::end(knownUsages))
            usages.push_back(usage);
    }
    return usages;
}

// Reads straight into the caller's object, so a failure midway can leave it partly filled. A root
// element of another name leaves it unchanged and raises nothing.
void WizardInfo::loadSpeakerTuning(SpeakerTuning& tuning, const std::string& path) const
{
    try {
        const Kst::XmlDocument document = TuningXml::parse(readTuningText(path, "hdf file error"));
        const Kst::XmlElement root = TuningXml::firstElement(document);
        if (root.name() == "SpeakerTuning")
            tuning.readXml(root);
    } catch (const std::exception&) {
        // Replaces every cause, such as a missing file, a failed check or a bad number, with one
        // message.
        throw Kst::KstException("Speaker file error");
    }
}

void WizardInfo::loadAmplifierData(const AmplifierInfo& amplifier)
{
    std::error_code error;
    // The error code overload reports a missing folder as false instead of throwing. An unset
    // folder and an amplifier unknown to the last scan likewise return quietly, leaving loaded
    // data as it is.
    if (m_ampDataFolder.empty() || !fs::is_directory(m_ampDataFolder, error))
        return;
    const auto file = m_amplifierFiles.find(amplifier);
    if (file == m_amplifierFiles.end())
        return;
    try {
        const Kst::XmlDocument document =
            TuningXml::parse(readTuningText(static_cast<const std::string&>(file->second), "hdf file error"));
        const Kst::XmlElement root = TuningXml::firstElement(document);
        if (root.name() != "AmplifierData")
            return;
        // Read into a copy so that a failure keeps the data loaded before.
        const auto loaded = m_loadedAmplifierData.find(amplifier);
        AmplifierData data = loaded != m_loadedAmplifierData.end() ? loaded->second : AmplifierData();
        data.readXml(root);
        // Reached only after the whole read succeeded; this is the single place where freshly read
        // data enters the map.
        m_loadedAmplifierData[amplifier] = std::move(data);
    } catch (const std::exception&) {
        throw Kst::KstException("Amplifier file error");
    }
}

// Rereads the file on each call, and a failed load throws before anything is appended. Texts are
// added behind what out already holds.
void WizardInfo::getAmpSensitivities(const AmplifierInfo& amplifier, std::vector<Kst::OxaString>& out)
{
    loadAmplifierData(amplifier);
    // Indexing creates a default entry when the load returned without data, so the amplifier has
    // an entry after this call either way.
    for (const AmpSpecs& specs : m_loadedAmplifierData[amplifier].specifications)
        out.push_back(specs.sensitivity.empty() ? specs.maxAnalogInput : specs.sensitivity);
}

// Being const, it does not load anything: without an earlier loadAmplifierData or
// getAmpSensitivities for this amplifier, out stays unchanged.
void WizardInfo::getAmpLevels(const AmplifierInfo& amplifier, const std::string& sensitivity,
                              std::vector<Kst::OxaString>& out) const
{
    const auto loaded = m_loadedAmplifierData.find(amplifier);
    if (loaded == m_loadedAmplifierData.end())
        return;
    for (const AmpSpecs& specs : loaded->second.specifications) {
        if (!matchesSensitivity(specs, sensitivity))
            continue;
        for (const AmpData& data : specs.data)
            out.push_back(data.selection);
    }
}

void WizardInfo::getAmpSpecs(const AmplifierInfo& amplifier, const std::string& sensitivity, AmpSpecs& out) const
{
    const auto loaded = m_loadedAmplifierData.find(amplifier);
    if (loaded == m_loadedAmplifierData.end())
        return;
    // The loop runs on after a match, so a later matching specification overwrites an earlier one;
    // with no match out keeps its content.
    for (const AmpSpecs& specs : loaded->second.specifications) {
        if (matchesSensitivity(specs, sensitivity))
            out = specs;
    }
}

// The offset advances with the parsing: 0 for an empty buffer, 1 when the header is incomplete, 5
// once it is whole. A file of exactly 5 bytes has an empty payload, and its check value then
// covers the name alone.
bool WizardInfo::decodeHdf(char* buffer, std::size_t length, std::size_t& payloadOffset, const std::string& name)
{
    payloadOffset = 0;
    if (length == 0)
        return false;
    // Any flag byte other than 1 means a plain payload.
    const bool scrambled = buffer[0] == scrambledFlag;
    payloadOffset = 1;
    if (length < headerSize)
        return false;
    // Going through unsigned char prevents sign extension: with a signed char, 0xF0 would widen to
    // 0xFFFFFFF0 and spoil the higher bytes of the combined value.
    const auto byte = [buffer](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[i]));
    };
    // Bytes 12 34 56 78 (hex) give 0x12345678.
    const std::uint32_t stored = byte(1) << 24 | byte(2) << 16 | byte(3) << 8 | byte(4);
    payloadOffset = headerSize;
    char* const payload = buffer + headerSize;
    const std::size_t payloadLength = length - headerSize;
    // Must precede the check, which is computed over the plain payload. A mismatch therefore still
    // leaves the buffer altered.
    if (scrambled)
        scrambleTuningPayload(payload, payloadLength, stored);
    return tuningFileCheckValue(name, payload, payloadLength) == stored;
}

// The counterpart of decodeHdf. The input is read completely before the output is opened, so a
// failed read leaves an existing output file untouched.
bool WizardInfo::encodeHdf(const std::string& inputPath, const std::string& outputPath, const std::string& name,
                           bool scramble)
{
    try {
        std::vector<char> content = readWholeFile(inputPath);
        // Taken before scrambling, since it covers the plain bytes and also serves as the
        // scrambling key.
        const std::uint32_t check = tuningFileCheckValue(name, content.data(), content.size());
        if (scramble)
            scrambleTuningPayload(content.data(), content.size(), check);
        // Each cast keeps the low eight bits, so 0x12345678 is stored as 12 34 56 78 (hex), the
        // order decodeHdf reads back.
        const char header[headerSize] = {scramble ? scrambledFlag : char(0), static_cast<char>(check >> 24),
                                         static_cast<char>(check >> 16), static_cast<char>(check >> 8),
                                         static_cast<char>(check)};
        std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
        out.write(header, headerSize);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes the buffered bytes, so an error that shows up only then still reaches
        // the result below. A failed open also ends in false, because the writes have no effect on
        // a failed stream.
        out.close();
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}

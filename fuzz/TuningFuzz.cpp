// Tuning files from arbitrary bytes: the container check and both XML formats
// must fail cleanly, a container written for any payload must decode back to
// it, and a summary text that reads must write a text that reads back the same.
#include "parsers/XmlDocument.h"
#include "tuning/AmplifierData.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/CabinetInfo.h"
#include "tuning/SpeakerTuning.h"
#include "tuning/SpeakerTuningInfo.h"
#include "tuning/TuningFiles.h"
#include "tuning/TuningXml.h"
#include "tuning/WizardInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <type_traits>

namespace {

const std::string fileName = "Fuzz_Series_Model_2014_1_17_22_7.hdf";

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void containers(const std::string& bytes)
{
    std::string file = bytes;
    std::size_t offset = 99;
    const bool passed = WizardInfo::decodeHdf(file.data(), file.size(), offset, fileName);
    check(offset <= file.size() && (!passed || offset == 5));

    // The same bytes as the payload of a container, plain or scrambled by the first bit.
    const bool scramble = !bytes.empty() && (bytes[0] & 1);
    const std::uint32_t key = tuningFileCheckValue(fileName, bytes.data(), bytes.size());
    std::string payload = bytes;
    if (scramble)
        scrambleTuningPayload(payload.data(), payload.size(), key);
    std::string container =
        std::string(1, scramble ? 1 : 0) + char(key >> 24) + char(key >> 16) + char(key >> 8) + char(key) + payload;
    check(WizardInfo::decodeHdf(container.data(), container.size(), offset, fileName));
    check(offset == 5 && container.compare(5, std::string::npos, bytes) == 0);
}

// Reads the text, writes it, reads that back: the second text must equal the
// first, except that an empty usage comes back as "General".
template <typename Summary>
void roundTrip(const std::string& text, bool (Summary::*read)(const std::string&))
{
    Summary first;
    if (!(first.*read)(text))
        return;
    std::string written;
    first.toXml(written);
    Summary second;
    check(second.fromXml(written));
    std::string again;
    second.toXml(again);
    Summary third;
    check(third.fromXml(again));
    std::string last;
    third.toXml(last);
    check(last == again);
    if constexpr (std::is_same_v<Summary, CabinetInfo>)
        check(first.usage.empty() || written == again);
    else
        check(written == again);
}

void documents(const std::string& text)
{
    try {
        const Kst::XmlDocument document = TuningXml::parse(text);
        const Kst::XmlElement root = TuningXml::firstElement(document);
        std::string out;
        if (root.name() == "SpeakerTuning") {
            SpeakerTuning tuning;
            tuning.readXml(root);
            for (const Cabinet& cabinet : tuning.cabinets)
                cabinet.toXml(out);
        } else if (root.name() == "AmplifierData") {
            AmplifierData data;
            data.readXml(root);
            data.toXml(out);
            for (const AmpSpecs& specs : data.specifications) {
                specs.toXml(out);
                for (const AmpData& position : specs.data)
                    position.toXml(out);
            }
        }
    } catch (const std::exception&) {
    }
    SpeakerTuningInfo info;
    if (info.fromXml(text))
        info.toXml(info.filePath);
    AmplifierInfo summary;
    readAmplifierSummary(text, summary);
    roundTrip<CabinetInfo>(text, &CabinetInfo::fromXml);
    roundTrip<AmplifierInfo>(text, &AmplifierInfo::fromXml);
    roundTrip<AmplifierInfo>(text, &AmplifierInfo::fromAmplifierDataXml);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    containers(bytes);
    documents(bytes);
    return 0;
}

// Settings records and design records from arbitrary bytes (byte 0: which
// record). Nothing may crash, leak or over-allocate, and what reads must
// write a record that reads back to the same bytes.
#include "FuzzModel.h"

#include "objects/OxaObjectSettings.h"
#include "parsers/DeviceDesign.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <list>

namespace {

// Reads a record from the input, writes it, reads that back and writes it again, then compares the
// two written forms. The first byte selects settings or a design, and the rest is the record. The
// same byte prefixes the seeds, which are taken from the end-to-end design.
template <typename Record>
void roundTrip(FuzzModel::VersionedStream& stream, const Record& blank)
{
    Record first(blank);
    try {
        stream >> first;
    } catch (const std::exception&) {
        // Refusing the input is a valid outcome. The second read below has no such handler: a
        // record this code wrote must be readable, so an exception there ends the run.
        return;
    }
    Kst::OxaMemoryStream once;
    once << first;
    Record second(blank);
    once >> second;
    Kst::OxaMemoryStream twice;
    twice << second;
    // The input itself is not compared, as it may hold bytes the record does not use.
    FuzzModel::check(once.getBytes() == twice.getBytes() && once.size() == twice.size());
}

void writeSeeds()
{
    Kst::CDesignParser parser(&FuzzModel::classes());
    std::list<Kst::DeviceDesign> designs;
    parser.parseFile(FuzzModel::designDir + "endToEnd.xml", designs);
    Kst::OxaMemoryStream design;
    design << designs.front();
    // The prefix is odd for a design and even for settings, matching the parity test on the first
    // byte when fuzzing.
    FuzzModel::writeSeed("design", std::string(1, '\1'), design);
    int n = 0;
    for (const Kst::DesignVDInstance& vd : designs.front().getInstances()) {
        for (const Kst::DesignObjectInstance& object : vd.getChildren()) {
            Kst::OxaMemoryStream settings;
            settings << object.getSettings();
            FuzzModel::writeSeed("settings-" + std::to_string(++n), std::string(1, '\0'), settings);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzModel::startSdk();
    if (FuzzModel::seedFolder()) {
        writeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The version is fixed at 11, the highest that the object record target also derives from its
    // input.
    FuzzModel::VersionedStream stream(data + 1, size - 1, 11);
    if (data[0] % 2 == 0)
        roundTrip(stream, Kst::OxaObjectSettings());
    else
        roundTrip(stream, Kst::DeviceDesign(0, ""));
    return 0;
}

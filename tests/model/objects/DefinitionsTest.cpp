/*
 * Checks that object classes built from their definitions have the class ids, C++ types, SV names,
 * SV ids and shown texts that other code counts on. The cases are tables: classRows for building,
 * namesRows for names and ids, textRows for what an SV shows after an input. The two
 * DefinitionsTest cases put one object per row into a single design and then walk the table again,
 * so both passes must form object names the same way. ShownTextTest instead runs once per row on a
 * fresh design.
 */
#include "ObjectDesignTest.h"

#include "objects/Compressor.h"
#include "objects/GEQ.h"
#include "objects/Hwl.h"
#include "objects/Limiter.h"
#include "objects/PEQ.h"
#include "objects/RTA.h"
#include "objects/zelAGC.h"
#include "objects/zelAutoEQPEQ.h"
#include "objects/zelCrossover.h"
#include "objects/zelGate.h"
#include "objects/zelLevelAndClipMeter.h"
#include "objects/zelPeakRTA.h"
#include "objects/zelSignalGen.h"
#include "objects/zelZq8InputMeters.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// Adds nothing to its base; it gives the tests that walk a whole table their own suite name.
class DefinitionsTest : public ObjectDesignTest
{};

// One class to build, with the id it must report and a check on the C++ type behind it. Several
// class names share a C++ type, as the two crossovers do, so the id is what tells those apart.
struct ClassRow
{
    const char* className;
    int classId;
    const char* attributes;
    // Holds an instance of is<T>, which turns a type into a value that a table can store.
    std::function<bool(Kst::OxaObject&)> isOfClass;
};

// The cast also succeeds for classes derived from T, so true means T or something built on it.
// Casting the pointer gives null on a mismatch, where casting the reference would throw.
template <class T>
bool is(Kst::OxaObject& object)
{
    return dynamic_cast<T*>(&object) != nullptr;
}

// The name goes in unescaped, so it must not contain quotes or XML markup characters. Results can
// be joined with + to give an object several attributes.
std::string attribute(const char* name, int value)
{
    return std::string("<AttributeValue Name=\"") + name + "\">" + std::to_string(value) + "</AttributeValue>";
}

const std::vector<ClassRow> classRows = {
    {"zelGate", 1726, "", is<zelGate>},
    {"zelMoraCompressor", 1727, "", is<Compressor>},
    {"zelMoraLimiter", 1728, "", is<Limiter>},
    {"zelLevelAndClipMeter", 1734, "", is<zelLevelAndClipMeter>},
    {"zelSonabrickZq8InputMeters", 1720, "", is<zelZq8InputMeters>},
    {"zelAGC", 1739, "", is<zelAGC>},
    {"SonabrickCrossover", 1706, "", is<zelCrossover>},
    {"MoravexCrossover", 1735, "", is<zelCrossover>},
    {"zelMoraSignalGenerator", 1746, "", is<zelSignalGen>},
    {"SonabrickRTA", 1708, "", is<RTA>},
    {"SonabrickRTApeak", 1747, "", is<zelPeakRTA>},
    {"SonabrickGEQ", 1700, "", is<GEQ>},
    {"SonabrickPEQ", 1705, "", is<PEQ>},
    {"zelMoraPEQ", 1729, "", is<PEQ>},
    {"SonabrickZq8AutoEQPEQ", 1712, "", is<zelAutoEQPEQ>},
    {"zelMoraAutoEQPEQ", 1744, "", is<zelAutoEQPEQ>},
    {"SonabrickHwl", 1722, "<AttributeValue Name=\"ProcessDelay\">4</AttributeValue>", is<Hwl>},
};

TEST_F(DefinitionsTest, EveryClassBuildsFromItsDefinitionQuietly)
{
    std::string objects;
    int id = 10;
    for (const ClassRow& row : classRows) {
        // Ids run 10, 20, 30 and so on, one per row. The loop after the start has to append the
        // same "1" to find the object again.
        objects += instance(id, row.className, std::string(row.className) + "1", row.attributes);
        id += 10;
    }
    startWith(objects);
    // The design is started once for the whole table, so one reported line from any class fails
    // this check; the failure message prints the lines.
    EXPECT_EQ(startLines, std::vector<std::string>());
    for (const ClassRow& row : classRows) {
        SCOPED_TRACE(row.className);
        Kst::OxaObject& built = object(std::string(row.className) + "1");
        EXPECT_EQ(built.getClassId(), row.classId);
        // On failure, typeid on the reference names the type that was really built, not OxaObject.
        EXPECT_TRUE(row.isOfClass(built)) << typeid(built).name();
    }
}

// A name an object must have and, where it matters, its id. Since 0 is a real id, as for
// GraphicEQ, the marker for any id has to be negative.
struct NamedSv
{
    std::string name;
    int id; // -1: any
};

// The attributes are a std::string here, unlike in ClassRow, because rows join several attribute()
// results.
struct NamesRow
{
    const char* className;
    std::string attributes;
    // Band ids of the parametric classes step by ten: band 1 has Gain 6 and band 12 has 6 + 11 *
    // 10 = 116. Measured values lie 1000 higher, so Band_10_AutoEQType is 1000 + 9 + 9 * 10 =
    // 1099. A low and a high band together pin both the start and the step.
    std::vector<NamedSv> svs;
};

// For names that are used by text alone; their ids may change without failing a test.
std::vector<NamedSv> any(std::initializer_list<const char*> names)
{
    std::vector<NamedSv> svs;
    for (const char* name : names)
        svs.push_back({name, -1});
    return svs;
}

// Takes the first list by value, so it can grow and return its own copy while the caller's list
// stays as it was.
std::vector<NamedSv> join(std::vector<NamedSv> first, const std::vector<NamedSv>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Ids step by 100 per band, with LP three above HP: band 2 has 100 and 103, band 6 has 500 and
// 503. The sub stays at 10000 and 10003 whatever the band count.
std::vector<NamedSv> crossoverBands(int bands)
{
    std::vector<NamedSv> svs;
    for (int b = 1; b <= bands; ++b) {
        const std::string band = "Band_" + std::to_string(b) + "_";
        svs.push_back({band + "HPFrequency", 100 * (b - 1)});
        svs.push_back({band + "LPFrequency", 100 * (b - 1) + 3});
        for (const char* member : {"HPType", "LPType", "Gain", "Polarity", "Phase"})
            svs.push_back({band + member, -1});
    }
    // The sub names are added unconditionally, so a row that uses this list needs attributes that
    // give its object a sub.
    svs.push_back({"Sub_HPFrequency", 10000});
    svs.push_back({"Sub_LPFrequency", 10003});
    for (const char* member : {"Sub_HPType", "Sub_LPType", "Sub_Gain", "Sub_Polarity", "Sub_Phase"})
        svs.push_back({member, -1});
    return svs;
}

// Clip ids count from 0 and level ids from 100, so channel 7 has 6 and 106.
std::vector<NamedSv> clipMeters(int channels)
{
    std::vector<NamedSv> svs;
    for (int n = 1; n <= channels; ++n) {
        svs.push_back({"Channel_" + std::to_string(n) + "_Clip", n - 1});
        svs.push_back({"Channel_" + std::to_string(n) + "_Level", 100 + n - 1});
    }
    return svs;
}

// The names that screens, the wizard, the settings writer and the
// configuration object use on objects of these classes, with the ids the
// classes rely on.
const std::vector<NamesRow> namesRows = {
    {"zelGate", "",
     join({{"GainReductionMeter", 8}},
          any({"Gate", "Threshold", "Ratio", "MaxAttenuation", "Attack", "Hold", "Release"}))},
    {"zelMoraCompressor", "",
     join({{"GainReductionMeter", 7}},
          any({"Compressor", "Threshold", "Gain", "Ratio", "OverEasy", "Attack", "Hold", "Release"}))},
    {"zelMoraLimiter", "",
     join({{"GainReductionMeter", 4}}, any({"Limiter", "OverEasy", "Threshold", "PeakStopPlus", "Auto", "OvershootDb",
                                            "Attack", "Hold", "Release"}))},
    {"zelAGC", "",
     join({{"Target", 1}, {"Max Gain", 2}, {"Window", 3}, {"Low Threshold", 4}, {"LimThreshold", 7}},
          any({"AGC", "Attack", "Release", "LimAttack", "LimRelease"}))},
    {"zelLevelAndClipMeter", attribute("NumChans", 7), clipMeters(7)},
    {"zelSonabrickZq8InputMeters",
     "",
     {{"LeftInput", 0}, {"RightInput", 1}, {"LeftInputClip", 2}, {"RightInputClip", 3}}},
    {"MoravexCrossover", attribute("NumBands", 6) + attribute("NumSubCabinets", 2), crossoverBands(6)},
    {"SonabrickCrossover", attribute("NumBands", 3) + attribute("MonoSub", 1), crossoverBands(3)},
    {"zelMoraSignalGenerator", "",
     join({{"Signal Generator", 1}, {"Signal Type", 2}, {"Signal Route", 5}},
          any({"Sine Frequency", "Signal Amplitude"}))},
    {"SonabrickSignalGenerator", "", join({{"Signal Generator", 1}}, any({"Signal Amplitude"}))},
    {"SonabrickRTA", "", {{"Rate", 1}, {"Gain", 2}, {"AllMeters", 9}}},
    {"SonabrickRTApeak", "", {{"Rate", 1}, {"Gain", 2}, {"AllMeters", 9}}},
    {"SonabrickGEQ", "", {{"GraphicEQ", 0}, {"QuickCurve", 1}, {"20 Hz", 2}, {"1.0 kHz", 19}, {"20.0 kHz", 32}}},
    {"zelMoraPEQ",
     attribute("NumBands", 12),
     {{"ParametricEQ", 0}, {"Flatten", 1}, {"Band_1_Gain", 6}, {"Band_12_Gain", 116}, {"Band_3_Type", 29}}},
    {"SonabrickPEQ", "",
     join({{"Flatten", 1}, {"Band_8_Gain", 76}},
          any({"ParametricEQ", "Band_1_Type", "Band_1_Frequency", "Band_1_Q", "Band_1_Slope"}))},
    {"zelMoraAutoEQPEQ",
     attribute("NumBands", 14) + attribute("AutoEqBands", 10),
     {{"ViraRI", 0},
      {"Flatten", 1},
      {"Response", 2},
      {"Target", 3},
      {"Band_1_Frequency", 5},
      {"Band_14_Type", 139},
      {"Band_1_AutoEQFrequency", 1005},
      {"Band_10_AutoEQType", 1099}}},
    {"SonabrickZq8AutoEQPEQ", "", {{"Flatten", 1}, {"Band_2_Slope", 18}, {"Band_2_AutoEQQ", 1017}}},
    {"SonabrickHwl",
     "",
     {{"Hwl", 0},
      {"ContentMode", 1},
      {"FilterMode", 2},
      {"ClearAll", 3},
      {"ClearLive", 4},
      {"MaxTotalFilters", 5},
      {"MaxFixedFilters", 6},
      {"NumFilters", 12},
      {"Band_1_Frequency", 20},
      {"Band_1_FilterStatus", 23},
      {"Band_12_Gain", 131},
      {"Band_12_Q", 132}}},
};

TEST_F(DefinitionsTest, EveryNameOthersAddressExists)
{
    std::string objects;
    int id = 0;
    for (const NamesRow& row : namesRows)
        objects += instance(id += 10, row.className, row.className, row.attributes);
    startWith(objects);
    const Kst::InternalAddress internal;
    for (const NamesRow& row : namesRows) {
        for (const NamedSv& sv : row.svs) {
            SCOPED_TRACE(std::string(row.className) + " " + sv.name);
            // A missing name ends the whole test, as the id check below needs it, so later names
            // go unchecked in that run. A wrong id is noted and the loop goes on.
            ASSERT_TRUE(object(row.className).hasSvNamed(sv.name, internal, true));
            if (sv.id >= 0) {
                EXPECT_EQ(object(row.className).getSvId(sv.name, internal, true), sv.id);
            }
        }
    }
}

// One set and the text read back after it. The two texts differ where the class adds a unit, fixes
// the digits or names an end of the range: Ratio 4 shows as 4:1 on the compressor but 1:4 on the
// gate, and a Band_1_HPFrequency of 15.9Hz shows as Out.
struct TextRow
{
    // Has to be one of the object names that the test below builds.
    const char* objectName;
    const char* svName;
    const char* input;
    const char* shown;
};

// What clients, the settings writer and the crossover defaults send, and what
// the object then shows.
const TextRow textRows[] = {
    {"Limiter1", "Limiter", "On", "On"},
    {"Limiter1", "OverEasy", "Off", "Off"},
    {"Limiter1", "OverEasy", "4", "4"},
    {"Limiter1", "Threshold", "-3.5dB", "-3.5dB"},
    {"Limiter1", "PeakStopPlus", "On", "On"},
    {"Limiter1", "Auto", "On", "On"},
    {"Limiter1", "OvershootDb", "2.0dB", "2.0dB"},
    {"Limiter1", "Attack", "2", "2.0 ms"},
    {"Limiter1", "Hold", "20", "20 ms"},
    {"Limiter1", "Release", "100", "100dB/s"},
    {"Compressor1", "Compressor", "1", "On"},
    {"Compressor1", "Ratio", "4", "4:1"},
    {"Compressor1", "Ratio", "100", "Inf:1"},
    {"Compressor1", "Gain", "3", "3.0dB"},
    {"Compressor1", "Threshold", "-20", "-20.0dB"},
    {"Gate1", "Ratio", "4", "1:4"},
    {"Gate1", "MaxAttenuation", "120", "Inf"},
    {"Gate1", "MaxAttenuation", "40", "40dB"},
    {"Gate1", "Threshold", "-50", "-50.0dB"},
    {"AGC1", "AGC", "On", "On"},
    {"AGC1", "Attack", "100", "100 ms"},
    {"AGC1", "Release", "2", "2.0dB/s"},
    {"AGC1", "LimAttack", "5", "5.0 ms"},
    {"AGC1", "LimRelease", "50", "50dB/s"},
    {"AGC1", "Target", "-25", "-25.0dB"},
    {"CrossoverIIR1", "Band_1_HPFrequency", "50Hz", "50Hz"},
    {"CrossoverIIR1", "Band_1_HPFrequency", "15.9Hz", "Out"},
    {"CrossoverIIR1", "Band_1_HPFrequency", "2.5kHz", "2.5kHz"},
    {"CrossoverIIR1", "Band_1_LPFrequency", "21kHz", "Out"},
    {"CrossoverIIR1", "Band_1_LPFrequency", "Out", "Out"},
    {"CrossoverIIR1", "Band_1_HPType", "BW 18", "BW 18"},
    {"CrossoverIIR1", "Band_1_LPType", "LR 48", "LR 48"},
    {"CrossoverIIR1", "Band_1_Gain", "0.0dB", "0.0dB"},
    {"CrossoverIIR1", "Band_1_Gain", "-4.5", "-4.5dB"},
    {"CrossoverIIR1", "Band_1_Polarity", "Inverted", "Inverted"},
    {"CrossoverIIR1", "Band_1_Phase", "0 deg", "0 deg"},
    {"CrossoverIIR1", "Band_1_Phase", "-90", "-90 deg"},
    {"SignalGenerator", "Sine Frequency", "1kHz", "1kHz"},
    {"SignalGenerator", "Signal Amplitude", "-12", "-12.0dB"},
    {"RTA", "Gain", "10", "10.0dB"},
    {"PEQOut1", "ParametricEQ", "On", "On"},
    {"PEQOut1", "Band_1_Type", "Bell", "Bell"},
    {"PEQOut1", "Band_1_Frequency", "1kHz", "1kHz"},
    {"PEQOut1", "Band_1_Gain", "0dB", "0.0dB"},
    {"PEQOut1", "Band_1_Q", "2", "2"},
    {"PEQOut1", "Band_1_Slope", "3", "3"},
    {"PEQOut1", "Flatten", "Flat", "Flat"},
    {"GEQ1", "QuickCurve", "DJ", "DJ"},
    {"GEQ1", "1.0 kHz", "-2.5", "-2.5dB"},
};

// Each row runs as its own test with a new fixture, so one row's set, such as OverEasy Off, cannot
// affect the next row for the same SV.
class ShownTextTest : public ObjectDesignTest, public testing::WithParamInterface<TextRow>
{};

TEST_P(ShownTextTest, ObjectShowsWhatItWasSent)
{
    const TextRow& row = GetParam();
    // The same nine objects are built for each row, whichever one it addresses.
    startWith(instance(10, "zelMoraLimiter", "Limiter1") + instance(20, "zelMoraCompressor", "Compressor1")
              + instance(30, "zelGate", "Gate1") + instance(40, "zelAGC", "AGC1")
              + instance(50, "MoravexCrossover", "CrossoverIIR1")
              + instance(60, "zelMoraSignalGenerator", "SignalGenerator") + instance(70, "SonabrickRTApeak", "RTA")
              + instance(80, "SonabrickPEQ", "PEQOut1") + instance(90, "SonabrickGEQ", "GEQ1"));
    setSv(row.objectName, row.svName, row.input);
    EXPECT_EQ(svText(row.objectName, row.svName), row.shown);
}

// The prefix makes the full names start with DefinitionsTest/ShownTextTest, so the filter
// DefinitionsTest* picks them up along with the tests above. The names end in the row's position,
// so a row inserted in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(DefinitionsTest, ShownTextTest, testing::ValuesIn(textRows));

} // namespace

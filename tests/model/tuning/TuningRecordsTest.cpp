/*
 * Pins the behaviour of the tuning record types: their defaults, copying, sort order, parsing from
 * file names and the texts of the tuning exceptions. Small builders fill records with neutral
 * values, so a test names only the fields it is about. The order is checked in two ways, by
 * sorting whole lists and by tables of pairs compared with operator<. The own speaker brand is
 * shared state that one test changes and has to put back, since other tests sort by it.
 */
#include "tuning/Amp.h"
#include "tuning/AmpData.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/CabinetInfo.h"
#include "tuning/CabinetInput.h"
#include "tuning/CorruptSpeakerTuningException.h"
#include "tuning/MissingAmplifierDataException.h"
#include "tuning/MissingSpeakerTuningException.h"
#include "tuning/Speaker.h"
#include "tuning/SpeakerTuningException.h"
#include "tuning/TuningOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The defaults are equal for both sides of a comparison, so a pair built with brands alone is
// decided by the brand.
CabinetInfo recordCabinet(const std::string& brand, const std::string& series = "S", const std::string& model = "M",
                          const std::string& type = "2Way")
{
    CabinetInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    info.type = type;
    return info;
}

AmplifierInfo recordAmplifier(const std::string& brand, const std::string& series = "S", const std::string& model = "M")
{
    AmplifierInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    return info;
}

// Takes the vector by value, so sorting leaves the caller's list as it was. Only brand and series
// are reported; records that tie in the order must therefore not differ in these two, or the
// expected list would depend on std::sort, which is not stable.
template <typename Record>
std::vector<std::string> sortedBrandSeries(std::vector<Record> records)
{
    std::sort(records.begin(), records.end());
    std::vector<std::string> names;
    for (const Record& r : records)
        names.push_back(r.brand + "/" + r.series);
    return names;
}

TEST(TuningRecords, DefaultsAreThoseOfTheFormats)
{
    EXPECT_EQ("0", AmpData().selection);
    EXPECT_EQ(0.0f, AmpData().gain);
    // Declared without braces, so the zeros and empty texts checked below have to come from the
    // types themselves, not from value initialisation.
    const CabinetInput input;
    EXPECT_EQ("Normal", input.polarity);
    EXPECT_FALSE(input.highPass.enabled);
    EXPECT_FALSE(input.lowPass.enabled);
    EXPECT_EQ(0.0f, input.highPass.frequency);
    EXPECT_TRUE(input.filters.empty());
    const CabinetInfo info;
    EXPECT_TRUE(info.usage.empty());
    EXPECT_EQ(0u, info.inputCount);
    EXPECT_FALSE(info.powered);
}

TEST(TuningRecords, CopiesAreDeep)
{
    CabinetInput input;
    input.filters.emplace_back();
    input.filters.back().type = "Bell";
    // The copy is changed both in an existing filter and in its length. A shared filter list would
    // show up in the original as "Low Shelf" or as a size of 2.
    CabinetInput copy = input;
    copy.filters.back().type = "Low Shelf";
    copy.filters.emplace_back();
    EXPECT_EQ("Bell", input.filters.back().type);
    EXPECT_EQ(1u, input.filters.size());
}

TEST(TuningRecords, CabinetOrderPutsOwnBrandFirstAndCustomLast)
{
    const std::vector<CabinetInfo> cabinets = {recordCabinet("Custom"), recordCabinet("quorra"),
                                               recordCabinet(OwnSpeakerBrand()), recordCabinet("Brixhall")};
    // "Brixhall" comes before "quorra" because case is ignored between ordinary brands, and
    // "Custom" goes last although C would sort before q.
    const std::vector<std::string> expected = {OwnSpeakerBrand() + "/S", "Brixhall/S", "quorra/S", "Custom/S"};
    EXPECT_EQ(expected, sortedBrandSeries(cabinets));
}

TEST(TuningRecords, CabinetOrderPairs)
{
    const struct
    {
        CabinetInfo a;
        CabinetInfo b;
        // The expected value of a < b. False covers two cases: b sorts first, or neither does.
        bool aFirst;
    } cases[] = {
        // Brands differing only in ASCII case are one brand: series, then model decide.
        {recordCabinet("BRIX", "B"), recordCabinet("brix", "A"), false},
        {recordCabinet("brix", "A", "Z"), recordCabinet("BRIX", "a", "Y"), false},
        {recordCabinet("brix", "A", "Y"), recordCabinet("BRIX", "a", "Z"), true},
        // A brand that is "Custom" only up to case is an ordinary brand ...
        {recordCabinet("custom"), recordCabinet("Dune"), true},
        // ... and so sorts before "Custom" itself, whatever series and model.
        {recordCabinet("custom", "A"), recordCabinet("Custom", "B"), true},
        {recordCabinet("Custom", "A"), recordCabinet("custom", "B"), false},
        {recordCabinet("custom", "B"), recordCabinet("Custom", "A"), true},
        {recordCabinet("Custom", "B"), recordCabinet("custom", "A"), false},
        // Exact "Custom" cabinets sort among themselves by series and model.
        {recordCabinet("Custom", "A"), recordCabinet("Custom", "B"), true},
        // Bytes above ASCII compare unsigned; a prefix sorts first.
        {recordCabinet("Zeta"), recordCabinet("\xC3\x84ra"), true},
        {recordCabinet("Arc"), recordCabinet("Arcade"), true},
        {recordCabinet(OwnSpeakerBrand()), recordCabinet("Aaa"), true},
        {recordCabinet("Aaa"), recordCabinet(OwnSpeakerBrand()), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.aFirst, c.a < c.b) << c.a.brand << "/" << c.a.series << " vs " << c.b.brand << "/" << c.b.series;
}

TEST(TuningRecords, CabinetsDifferingOnlyInTypeShareAMapEntry)
{
    // std::map treats keys as the same when neither is less than the other. Type takes no part in
    // the order and case is ignored, so the second assignment finds the first entry: its key, with
    // type "2Way", stays, and only the value becomes "second".
    std::map<CabinetInfo, std::string> map;
    map[recordCabinet("Brix", "Arc", "A12", "2Way")] = "first";
    map[recordCabinet("BRIX", "arc", "a12", "Passive")] = "second";
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ("2Way", map.begin()->first.type);
    EXPECT_EQ("second", map.begin()->second);
}

TEST(TuningRecords, OwnSpeakerBrandIsASetting)
{
    // The setting outlives this test, so its value is held here and written back below. The check
    // in between is an EXPECT, which does not return on failure, so the restore still runs.
    const Kst::OxaString before = OwnSpeakerBrand();
    setOwnSpeakerBrand("Zephyr");
    EXPECT_TRUE(recordCabinet("Zephyr") < recordCabinet("Aaa"));
    setOwnSpeakerBrand(before);
    // With the former brand back, "Zephyr" is an ordinary brand again and sorts by name after
    // "Aaa".
    EXPECT_FALSE(recordCabinet("Zephyr") < recordCabinet("Aaa"));
}

TEST(TuningRecords, IsCustomComparesExactly)
{
    EXPECT_TRUE(recordCabinet("Custom").isCustom());
    EXPECT_FALSE(recordCabinet("custom").isCustom());
    // A trailing blank is enough to make the brand an ordinary one; nothing is trimmed.
    EXPECT_FALSE(recordCabinet("Custom ").isCustom());
}

TEST(TuningRecords, AmplifierOrderPutsOrmunFirstAndCustomLast)
{
    const std::vector<AmplifierInfo> amps = {recordAmplifier("Custom"), recordAmplifier("pelloq"),
                                             recordAmplifier("Ormun", "K-Lume"), recordAmplifier("Aldan"),
                                             recordAmplifier("Ormun", "A")};
    // Within the own brand the series decides, so "A" comes before "K-Lume". "Aldan" and "pelloq"
    // follow by name, regardless of case.
    const std::vector<std::string> expected = {"Ormun/A", "Ormun/K-Lume", "Aldan/S", "pelloq/S", "Custom/S"};
    EXPECT_EQ(expected, sortedBrandSeries(amps));
}

TEST(TuningRecords, AmplifierOrderPairs)
{
    // Unlike cabinets, amplifiers of the exact brand "Custom" all tie: the first two rows expect
    // false in both directions, whatever the series. "ORMUN" and "ormun" are ordinary brands here,
    // so they sort after "Ormun" and, by name, after "Aldan".
    const struct
    {
        AmplifierInfo a;
        AmplifierInfo b;
        bool aFirst;
    } cases[] = {
        {recordAmplifier("Custom", "A"), recordAmplifier("Custom", "B"), false},
        {recordAmplifier("Custom", "B"), recordAmplifier("Custom", "A"), false},
        {recordAmplifier("Pelloq", "A"), recordAmplifier("Pelloq", "B"), true},
        {recordAmplifier("Pelloq", "B"), recordAmplifier("pelloq", "A"), false},
        {recordAmplifier("Ormun", "Z"), recordAmplifier("Aldan"), true},
        {recordAmplifier("Aldan"), recordAmplifier("Ormun"), false},
        {recordAmplifier("Ormun", "A"), recordAmplifier("Ormun", "B"), true},
        {recordAmplifier("ORMUN"), recordAmplifier("Aldan"), false},
        {recordAmplifier("Zed"), recordAmplifier("Custom"), true},
        {recordAmplifier("custom", "Z"), recordAmplifier("Custom", "A"), true},
        {recordAmplifier("Custom", "A"), recordAmplifier("custom", "Z"), false},
        {recordAmplifier("ormun"), recordAmplifier("Ormun", "Z"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.aFirst, c.a < c.b) << c.a.brand << "/" << c.a.series << " vs " << c.b.brand << "/" << c.b.series;
}

TEST(TuningRecords, AmplifierInfoFromFileName)
{
    // The name is split at underscores and its first three parts become brand, series and model;
    // what follows is ignored. An empty part empties its field, as in "Pelloq__F9", where the
    // series becomes "". A part that is absent leaves its field alone, so "Alone" changes the
    // brand only.
    const struct
    {
        const char* name;
        const char* brand;
        const char* series;
        const char* model;
    } cases[] = {
        {"Ormun_K-Lume_K4-1200_2014_2_2_9_5.hdf", "Ormun", "K-Lume", "K4-1200"},
        {"Pelloq__F9_2014_2_2_9_5.xml", "Pelloq", "", "F9"},
        {"Pelloq_Forge", "Pelloq", "Forge", "kept"},
        {"Alone", "Alone", "kept", "kept"},
    };
    for (const auto& c : cases) {
        // Presetting all three fields makes an untouched field distinguishable from one that was
        // set to an empty text.
        AmplifierInfo info = recordAmplifier("kept", "kept", "kept");
        info.fromFileName(c.name);
        EXPECT_EQ(c.brand, info.brand) << c.name;
        EXPECT_EQ(c.series, info.series) << c.name;
        EXPECT_EQ(c.model, info.model) << c.name;
    }
}

Speaker speaker(const std::string& brand, const std::string& model, const std::string& usage)
{
    Speaker s;
    s.brand = brand;
    s.model = model;
    s.usage = usage;
    return s;
}

TEST(TuningRecords, ExceptionTexts)
{
    // The usage "General" is left out of the messages, while another usage such as "Long Throw" is
    // appended after the model. One speaker of each kind covers both forms in both positions.
    const Speaker main = speaker("B1", "M1", "General");
    const Speaker sub = speaker("B2", "S2", "Long Throw");
    EXPECT_STREQ("Tuning not found: B1 M1 with B2 S2 Long Throw",
                 MissingSpeakerTuningException(main, sub, true).what());
    // With false as the last argument the second speaker is not mentioned, even though one is
    // passed.
    EXPECT_STREQ("Tuning not found: B1 M1", MissingSpeakerTuningException(main, sub, false).what());
    EXPECT_STREQ("Tuning not found: B2 S2 Long Throw with B1 M1",
                 MissingSpeakerTuningException(sub, main, true).what());
    EXPECT_STREQ("Tuning unusable: B1 M1 Short Throw",
                 CorruptSpeakerTuningException(speaker("B1", "M1", "Short Throw")).what());
    EXPECT_STREQ("Tuning unusable: B1 M1", CorruptSpeakerTuningException(main).what());
    // The base exception brings its own text when no speaker is given.
    EXPECT_STREQ("Speaker tuning error", SpeakerTuningException().what());
    EXPECT_STREQ("Amp data not found: Ormun K4",
                 MissingAmplifierDataException(Amp(recordAmplifier("Ormun", "K-Lume", "K4"))).what());
}

TEST(TuningRecords, TuningExceptionsAreSdkExceptions)
{
    // Catching by reference to the base keeps the thrown object whole, so what() still gives the
    // derived text and the dynamic_cast can find the class in between. An exception unrelated to
    // KstException would pass this handler and fail the test.
    try {
        throw CorruptSpeakerTuningException(speaker("B", "M", "General"));
    } catch (const Kst::KstException& e) {
        EXPECT_STREQ("Tuning unusable: B M", e.what());
        EXPECT_NE(nullptr, dynamic_cast<const SpeakerTuningException*>(&e));
    }
}

} // namespace

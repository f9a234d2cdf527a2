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

CabinetInfo cabinet(const std::string& brand, const std::string& series = "S", const std::string& model = "M",
                    const std::string& type = "2Way")
{
    CabinetInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    info.type = type;
    return info;
}

AmplifierInfo amplifier(const std::string& brand, const std::string& series = "S", const std::string& model = "M")
{
    AmplifierInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    return info;
}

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
    CabinetInput copy = input;
    copy.filters.back().type = "Low Shelf";
    copy.filters.emplace_back();
    EXPECT_EQ("Bell", input.filters.back().type);
    EXPECT_EQ(1u, input.filters.size());
}

TEST(TuningRecords, CabinetOrderPutsOwnBrandFirstAndCustomLast)
{
    const std::vector<CabinetInfo> cabinets = {cabinet("Custom"), cabinet("quorra"), cabinet(OwnSpeakerBrand()),
                                               cabinet("Brixhall")};
    const std::vector<std::string> expected = {OwnSpeakerBrand() + "/S", "Brixhall/S", "quorra/S", "Custom/S"};
    EXPECT_EQ(expected, sortedBrandSeries(cabinets));
}

TEST(TuningRecords, CabinetOrderPairs)
{
    const struct
    {
        CabinetInfo a;
        CabinetInfo b;
        bool aFirst;
    } cases[] = {
        // Brands differing only in ASCII case are one brand: series, then model decide.
        {cabinet("BRIX", "B"), cabinet("brix", "A"), false},
        {cabinet("brix", "A", "Z"), cabinet("BRIX", "a", "Y"), false},
        {cabinet("brix", "A", "Y"), cabinet("BRIX", "a", "Z"), true},
        // A brand that is "Custom" only up to case is an ordinary brand ...
        {cabinet("custom"), cabinet("Dune"), true},
        // ... and so sorts before "Custom" itself, whatever series and model.
        {cabinet("custom", "A"), cabinet("Custom", "B"), true},
        {cabinet("Custom", "A"), cabinet("custom", "B"), false},
        {cabinet("custom", "B"), cabinet("Custom", "A"), true},
        {cabinet("Custom", "B"), cabinet("custom", "A"), false},
        // Exact "Custom" cabinets sort among themselves by series and model.
        {cabinet("Custom", "A"), cabinet("Custom", "B"), true},
        // Bytes above ASCII compare unsigned; a prefix sorts first.
        {cabinet("Zeta"), cabinet("\xC3\x84ra"), true},
        {cabinet("Arc"), cabinet("Arcade"), true},
        {cabinet(OwnSpeakerBrand()), cabinet("Aaa"), true},
        {cabinet("Aaa"), cabinet(OwnSpeakerBrand()), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.aFirst, c.a < c.b) << c.a.brand << "/" << c.a.series << " vs " << c.b.brand << "/" << c.b.series;
}

TEST(TuningRecords, CabinetsDifferingOnlyInTypeShareAMapEntry)
{
    std::map<CabinetInfo, std::string> map;
    map[cabinet("Brix", "Arc", "A12", "2Way")] = "first";
    map[cabinet("BRIX", "arc", "a12", "Passive")] = "second";
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ("2Way", map.begin()->first.type);
    EXPECT_EQ("second", map.begin()->second);
}

TEST(TuningRecords, OwnSpeakerBrandIsASetting)
{
    const Kst::OxaString before = OwnSpeakerBrand();
    setOwnSpeakerBrand("Zephyr");
    EXPECT_TRUE(cabinet("Zephyr") < cabinet("Aaa"));
    setOwnSpeakerBrand(before);
    EXPECT_FALSE(cabinet("Zephyr") < cabinet("Aaa"));
}

TEST(TuningRecords, IsCustomComparesExactly)
{
    EXPECT_TRUE(cabinet("Custom").isCustom());
    EXPECT_FALSE(cabinet("custom").isCustom());
    EXPECT_FALSE(cabinet("Custom ").isCustom());
}

TEST(TuningRecords, AmplifierOrderPutsOrmunFirstAndCustomLast)
{
    const std::vector<AmplifierInfo> amps = {amplifier("Custom"), amplifier("pelloq"), amplifier("Ormun", "K-Lume"),
                                             amplifier("Aldan"), amplifier("Ormun", "A")};
    const std::vector<std::string> expected = {"Ormun/A", "Ormun/K-Lume", "Aldan/S", "pelloq/S", "Custom/S"};
    EXPECT_EQ(expected, sortedBrandSeries(amps));
}

TEST(TuningRecords, AmplifierOrderPairs)
{
    const struct
    {
        AmplifierInfo a;
        AmplifierInfo b;
        bool aFirst;
    } cases[] = {
        {amplifier("Custom", "A"), amplifier("Custom", "B"), false},
        {amplifier("Custom", "B"), amplifier("Custom", "A"), false},
        {amplifier("Pelloq", "A"), amplifier("Pelloq", "B"), true},
        {amplifier("Pelloq", "B"), amplifier("pelloq", "A"), false},
        {amplifier("Ormun", "Z"), amplifier("Aldan"), true},
        {amplifier("Aldan"), amplifier("Ormun"), false},
        {amplifier("Ormun", "A"), amplifier("Ormun", "B"), true},
        {amplifier("ORMUN"), amplifier("Aldan"), false},
        {amplifier("Zed"), amplifier("Custom"), true},
        {amplifier("custom", "Z"), amplifier("Custom", "A"), true},
        {amplifier("Custom", "A"), amplifier("custom", "Z"), false},
        {amplifier("ormun"), amplifier("Ormun", "Z"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.aFirst, c.a < c.b) << c.a.brand << "/" << c.a.series << " vs " << c.b.brand << "/" << c.b.series;
}

TEST(TuningRecords, AmplifierInfoFromFileName)
{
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
        AmplifierInfo info = amplifier("kept", "kept", "kept");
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
    const Speaker main = speaker("B1", "M1", "General");
    const Speaker sub = speaker("B2", "S2", "Long Throw");
    EXPECT_STREQ("Tuning not found: B1 M1 with B2 S2 Long Throw",
                 MissingSpeakerTuningException(main, sub, true).what());
    EXPECT_STREQ("Tuning not found: B1 M1", MissingSpeakerTuningException(main, sub, false).what());
    EXPECT_STREQ("Tuning not found: B2 S2 Long Throw with B1 M1",
                 MissingSpeakerTuningException(sub, main, true).what());
    EXPECT_STREQ("Tuning unusable: B1 M1 Short Throw",
                 CorruptSpeakerTuningException(speaker("B1", "M1", "Short Throw")).what());
    EXPECT_STREQ("Tuning unusable: B1 M1", CorruptSpeakerTuningException(main).what());
    EXPECT_STREQ("Speaker tuning error", SpeakerTuningException().what());
    EXPECT_STREQ("Amp data not found: Ormun K4",
                 MissingAmplifierDataException(Amp(amplifier("Ormun", "K-Lume", "K4"))).what());
}

TEST(TuningRecords, TuningExceptionsAreSdkExceptions)
{
    try {
        throw CorruptSpeakerTuningException(speaker("B", "M", "General"));
    } catch (const Kst::KstException& e) {
        EXPECT_STREQ("Tuning unusable: B M", e.what());
        EXPECT_NE(nullptr, dynamic_cast<const SpeakerTuningException*>(&e));
    }
}

} // namespace

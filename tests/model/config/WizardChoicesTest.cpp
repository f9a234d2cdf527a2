#include "BuilderTestSupport.h"

#include <array>

namespace {

struct Monitor
{
    int source;
    int speakerMode;
    bool processing;
};

class WizardChoices : public DefaultConfig
{
protected:
    // The record the wizard makes for its choices.
    static Json::Value choices(int code, std::array<int, 3> sources, std::initializer_list<Monitor> monitors)
    {
        std::array<int, 24> numbers{};
        size_t at = 0;
        for (const Monitor& m : monitors) {
            numbers[at] = 1;
            numbers[at + 1] = m.source;
            numbers[at + 2] = m.speakerMode;
            numbers[at + 3] = m.processing ? 1 : 0;
            at += 4;
        }
        Json::Value record;
        EXPECT_TRUE(MoravexConfigBuilder::makeWizardChoices(record, code, sources, numbers));
        return record;
    }

    bool buildFrom(const Json::Value& record)
    {
        config = "left over";
        return builder.buildFromWizardChoices(config, record);
    }

    void expectBuilt(const Json::Value& record)
    {
        ASSERT_TRUE(buildFrom(record)) << builder.lastFailure();
        Json::Value output;
        EXPECT_TRUE(builder.buildConfig(output, config)) << builder.lastFailure() << builder.lastError();
    }

    std::vector<std::string> types(int column)
    {
        std::vector<std::string> out;
        for (const Json::Value& item : items(column))
            out.push_back(item.isNull() ? "-" : item[0].asString());
        return out;
    }

    void expectFailure(const Json::Value& record, const std::string& failure)
    {
        EXPECT_FALSE(buildFrom(record));
        EXPECT_EQ(builder.lastFailure(), failure);
        EXPECT_TRUE(config.isNull());
    }
};

TEST_F(WizardChoices, RecordHoldsTheCodeTheSourcesAndTheMonitorsInUse)
{
    std::array<int, 24> monitors{};
    monitors[4] = 1; // monitor 2
    monitors[5] = 10;
    monitors[6] = 2;
    monitors[7] = 1;
    monitors[20] = 3; // monitor 6: any in-use number but 0
    monitors[21] = 4;
    Json::Value record = "old";
    EXPECT_TRUE(MoravexConfigBuilder::makeWizardChoices(record, 22200, {0, 8, 2}, monitors));
    EXPECT_EQ(record, parse(R"({"crossoverCode": 22200, "inputSource1": 0, "inputSource2": 8, "inputSource3": 2,
                                "monitors": [{"inputSource": 10, "ways": 3, "useInputProcessing": true},
                                             {"inputSource": 4, "ways": 1, "useInputProcessing": false}]})"));
}

TEST_F(WizardChoices, CardSourcesTakeTheFreeSlotsTheWorkedExampleNames)
{
    Json::Value map;
    ASSERT_TRUE(builder.assignInputSlots(config, choices(22200, {0, 8, 0}, {{10, 0, true}}), map));
    EXPECT_EQ(map, parse("[null, 1, 2, 3, 4, 5, 6, 7, null, 4, null, 5]"));
    EXPECT_EQ(builder.itemAt(config, 0, 1)[1], parse("[0, 1, 2, 8, 10, 5, 6]"));
}

TEST_F(WizardChoices, WithoutCardSourcesNothingIsChecked)
{
    Json::Value map;
    ASSERT_TRUE(builder.assignInputSlots(config, choices(22200, {0, 3, 0}, {}), map));
    EXPECT_EQ(map, parse("[null, 1, 2, 3, 4, 5, 6, 7]"));
    EXPECT_EQ(config, builder.defaultConfig());
}

TEST_F(WizardChoices, SourcesThatDoNotFitFailWithTheirTexts)
{
    const struct
    {
        const char* what;
        Json::Value record;
        const char* failure;
    } cases[] = {
        {"slot 1 with slot 4", choices(22200, {0, 3, 0}, {{9, 0, false}}),
         "Bad sources configuration; using disabled inputs"},
        {"negative source", choices(11100, {-1, 0, 0}, {{9, 0, false}}),
         "Bad sources configuration; doesn't add up to 7"},
        {"eight card sources",
         choices(33100, {7, 8, 9}, {{10, 0, false}, {11, 0, false}, {12, 0, false}, {13, 0, false}, {14, 0, false}}),
         "Bad sources configuration; not enough free inputs"},
        {"no such source", choices(11100, {1000000, 0, 0}, {}), "Bad sources configuration; unknown source"},
    };
    for (const auto& c : cases) {
        Json::Value map;
        config = builder.defaultConfig();
        EXPECT_FALSE(builder.assignInputSlots(config, c.record, map)) << c.what;
        EXPECT_EQ(builder.lastFailure(), c.failure) << c.what;
        expectFailure(c.record, c.failure);
    }
}

TEST_F(WizardChoices, StereoPaWithAMonitorTheWorkedExample)
{
    expectBuilt(choices(22200, {0, 8, 0}, {{10, 0, true}}));
    EXPECT_EQ(types(1), (std::vector<std::string>{"In_Router_In1", "In_Router_In4", "In_Router_In5"}));
    EXPECT_EQ(builder.itemAt(config, 0, 1)[1], parse("[0, 1, 2, 8, 10, 5, 6]"));
    EXPECT_EQ(items(2), parse(R"([["In_Hwl", 2], ["In_Hwl", 1]])"));
    EXPECT_EQ(items(3), parse(R"([["In_GEQ", 2], ["In_GEQ", 1]])"));
    EXPECT_EQ(items(4), parse(R"([["In_SubharmonicSynth", 2], ["In_PEQ", 1]])"));
    EXPECT_EQ(types(5),
              (std::vector<std::string>{"Mid_Router_A", "Mid_Router_B", "-", "-", "Mid_Router_C", "Mid_Mixer_ABC"}));
    EXPECT_EQ(builder.itemAt(config, 6, 1), parse(R"(["Mid_AutoEQ", 2])"));
    EXPECT_EQ(builder.itemAt(config, 7, 1), parse(R"(["Mid_Compressor", 2])"));
    EXPECT_EQ(items(8), parse(R"([["Out_CrossoverIIR", "Stereo 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
                                  ["Out_CrossoverIIR", "Mono Fullrange"]])"));
    for (int column : {9, 12, 13}) {
        EXPECT_EQ(builder.itemSpan(builder.itemAt(config, column, 1)), 2) << column;
        EXPECT_EQ(builder.itemSpan(builder.itemAt(config, column, 3)), 2) << column;
        EXPECT_EQ(items(column).size(), 4u) << column;
    }
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"Left High", "Right High", "Left Low", "Right Low", "Monitor 1", "Output 6"}));
}

TEST_F(WizardChoices, MonitorsWithoutAPaSystem)
{
    expectBuilt(choices(0, {0, 0, 0}, {{0, 0, false}, {1, 2, false}}));
    EXPECT_EQ(items(8), parse(R"([["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono 3-Way"],
                                  ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"]])"));
    EXPECT_EQ(types(5), (std::vector<std::string>{"Mid_Router_In1", "Mid_Router_In2", "-", "-", "Mid_Mixer_ABC",
                                                  "Mid_Mixer_ABC"}));
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"Monitor 1", "Monitor 2 High", "Monitor 2 Mid", "Monitor 2 Low",
                                                       "Output 5", "Output 6"}));
    EXPECT_EQ(types(1), (std::vector<std::string>{"In_Mixer", "In_Mixer", "In_Mixer"}));
}

TEST_F(WizardChoices, MonitorsWithProcessingFromOneSourceShareAnInput)
{
    expectBuilt(choices(0, {0, 0, 0}, {{3, 0, true}, {5, 1, true}, {3, 0, true}}));
    EXPECT_EQ(types(1), (std::vector<std::string>{"In_Router_In4", "In_Router_In6", "In_Mixer"}));
    EXPECT_EQ(types(5), (std::vector<std::string>{"Mid_Router_A", "Mid_Router_B", "-", "Mid_Router_A", "Mid_Mixer_ABC",
                                                  "Mid_Mixer_ABC"}));
}

TEST_F(WizardChoices, MonoPaNamesItsOutputAfterTheCrossover)
{
    expectBuilt(choices(11100, {2, 0, 0}, {}));
    EXPECT_EQ(outputNames()[0], "Mono Full Range");
    EXPECT_EQ(types(1), (std::vector<std::string>{"In_Router_In3", "In_Mixer", "In_Mixer"}));
    EXPECT_EQ(types(5)[0], "Mid_Router_A");
    EXPECT_EQ(items(4), parse(R"([["In_SubharmonicSynth", 1], ["In_PEQ", 1], ["In_PEQ", 1]])"));
}

TEST_F(WizardChoices, LcrPaAndAnAuxFedSub)
{
    expectBuilt(choices(33100, {0, 1, 2}, {}));
    EXPECT_EQ(items(4), parse(R"([["In_Delay", 3]])"));
    EXPECT_EQ(builder.itemAt(config, 3, 1), parse(R"(["In_GEQ", 3])"));
    EXPECT_EQ(types(5), (std::vector<std::string>{"Mid_Router_A", "Mid_Router_B", "Mid_Router_C", "Mid_Mixer_ABC",
                                                  "Mid_Mixer_ABC", "Mid_Mixer_ABC"}));

    // Mono main with an aux-fed sub: two inputs, the sub's synth on the second.
    const int code = MoravexConfigBuilder::crossoverCode(0, 0, 1, true, true, 0);
    expectBuilt(choices(code, {0, 1, 0}, {}));
    EXPECT_EQ(items(3), parse(R"([["In_GEQ", 2], ["In_GEQ", 1]])"));
    EXPECT_EQ(builder.itemAt(config, 4, 2), parse(R"(["In_SubharmonicSynth", 1])"));
    EXPECT_EQ(builder.itemAt(config, 2, 1), parse(R"(["In_Hwl", 2])"));
}

TEST_F(WizardChoices, WhatDoesNotFitTheRowsFails)
{
    // A fourth input channel does not exist.
    expectFailure(choices(0, {0, 0, 0}, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {4, 0, true}}),
                  "no item found at path");
    // A monitor that starts below the last row.
    expectFailure(choices(0, {0, 0, 0}, {{0, 2, false}, {1, 2, false}, {2, 0, false}}), "no item found at path");
    // A code no crossover variant has.
    expectFailure(choices(14100, {0, 0, 0}, {}), "unsupported crossoverSecondaryType");
}

TEST_F(WizardChoices, AMonitorThatEndsBelowTheLastRowGetsNoCrossover)
{
    expectBuilt(choices(22200, {0, 1, 0}, {{2, 2, false}}));
    EXPECT_EQ(builder.crossoverVariantAt(config, 8, 5), "Mono Fullrange");
    EXPECT_EQ(outputNames()[4], "Monitor 1 High");
    EXPECT_EQ(outputNames()[5], "Monitor 1 Mid");
}

TEST_F(WizardChoices, ABuildStartsWithCleanTexts)
{
    Json::Value t = builder.templates();
    t["Meters123"]["Properties"]["DSP"] = "dsp1";
    builder.setTemplates(t);
    Json::Value output;
    EXPECT_FALSE(builder.buildConfig(output, builder.defaultConfig()));
    ASSERT_NE(builder.lastError(), "");
    EXPECT_TRUE(buildFrom(choices(0, {0, 0, 0}, {})));
    EXPECT_EQ(builder.lastFailure(), "");
    EXPECT_EQ(builder.lastError(), "");
}

} // namespace

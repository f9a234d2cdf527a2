/*
 * Pins the five-digit crossover code and the lookups built on it. The digits are main format,
 * number of mains, bands, sub format and number of subs, with 0 as the answer when there is no
 * code. A code comes either from a variant's template entry or from the wizard's choices, and
 * crossoverVariantForCode leads back from it to the variant's name. The remaining tests cover the
 * failure texts, the list of types that still fit, and the object made for a type.
 */
#include "BuilderTestSupport.h"

#include <functional>
#include <set>

namespace {

using CrossoverCode = ShippedTemplates;

const std::string IIR = "Out_CrossoverIIR";
const std::string ZQ8 = "Out_CrossoverZq8";
const std::string FIR = "Out_CrossoverFIR";

TEST_F(CrossoverCode, ShippedVariantsHaveTheirCodes)
{
    // Formats count 1 for mono, 2 for stereo and 3 for LCR, with 4 for an aux fed sub. Stereo
    // 2-Way with Aux Fed Sub is therefore 2, 2 mains, 2 bands, 4, 1 sub: 22241.
    const struct
    {
        const char* variant;
        int code;
    } cases[] = {
        {"Mono Fullrange", 11100},
        {"Mono Fullrange with Mono Sub", 11111},
        {"Mono 2-Way with Mono Sub", 11211},
        {"Mono x2 2-Way with Mono x2 Subs", 12212},
        {"Stereo 2-Way with Aux Fed Sub", 22241},
        {"Stereo Fullrange with Aux Fed Sub", 22141},
        {"Stereo 2-Way with Mono x2 Subs", 22212},
        {"LCR Fullrange with LCR Subs", 33133},
        {"Mono 6-Way", 11600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builder.crossoverVariantCode(IIR, c.variant), c.code) << c.variant;
}

TEST_F(CrossoverCode, NoTwoShippedVariantsShareACode)
{
    // Codes must be unique, or the way back from code to name could return a different variant
    // than the one that produced the code.
    std::set<int> codes;
    for (const std::string& v : builder.templates()[".crossoverIIRTypes"].getMemberNames()) {
        const int code = builder.crossoverVariantCode(IIR, v);
        EXPECT_NE(code, 0) << v;
        EXPECT_TRUE(codes.insert(code).second) << v;
        EXPECT_EQ(builder.crossoverVariantForCode(IIR, code), v);
    }
    EXPECT_EQ(codes.size(), 51u);
}

TEST_F(CrossoverCode, UnreadableEntriesGiveZero)
{
    // Each added row breaks one rule of an entry: counts that are out of range or do not fit one
    // digit, a word in the wrong case, too many bands, a number where text belongs, or missing
    // elements. They yield 0 and do not throw, unlike a variant that is absent from the table.
    Json::Value t = builder.templates();
    Json::Value& table = t[".crossoverIIRTypes"];
    table["two digits"] = parse(R"(["Mono", "Mains=12", "Fullrange", "None", "Subs=0"])");
    table["zero mains"] = parse(R"(["Mono", "Mains=0", "Fullrange", "None", "Subs=0"])");
    table["four subs"] = parse(R"(["Mono", "Mains=1", "Fullrange", "Mono", "Subs=4"])");
    table["lower case"] = parse(R"(["mono", "Mains=1", "Fullrange", "None", "Subs=0"])");
    table["seven way"] = parse(R"(["Mono", "Mains=1", "7-Way", "None", "Subs=0"])");
    table["number"] = parse(R"(["Mono", 1, "Fullrange", "None", "Subs=0"])");
    table["short"] = parse(R"(["Mono", "Mains=1"])");
    builder.setTemplates(t);
    for (const char* v : {"two digits", "zero mains", "four subs", "lower case", "seven way", "number", "short"})
        EXPECT_EQ(builder.crossoverVariantCode(IIR, v), 0) << v;
    // Zq8 variants exist in the templates but have no code of this kind, so the answer is 0 and
    // not a failure.
    EXPECT_EQ(builder.crossoverVariantCode(ZQ8, "2x5"), 0);
}

TEST_F(CrossoverCode, LookupFailuresCarryTheirTexts)
{
    EXPECT_EQ(failureOf([&] { builder.crossoverTypeTable("Out_PEQ"); }), "unsupported crossoverType");
    EXPECT_EQ(failureOf([&] { builder.crossoverTypeEntry(IIR, "Mono 9-Way"); }), "unsupported crossoverSecondaryType");
    EXPECT_EQ(failureOf([&] { builder.crossoverVariantCode(IIR, "Mono 9-Way"); }),
              "unsupported crossoverSecondaryType");
    EXPECT_EQ(failureOf([&] { builder.crossoverVariantCode("Out_PEQ", "x"); }), "unsupported crossoverType");
}

TEST(CrossoverCodeOfChoices, FollowsTheWizardsTables)
{
    // The choices are zero-based, so main format 1 with speaker mode 1 means stereo and 2-way, and
    // subOutputs 3 selects stereo subs: 22222. Mono takes its number of mains from mainOutputs
    // plus one, as 3 gives 14100. Without a sub, auxFed and subOutputs are ignored, and a
    // subOutputs of 5 or -1 gives 0 for the whole code.
    const struct
    {
        int mainFormat, mainOutputs, speakerMode;
        bool sub, auxFed;
        int subOutputs;
        int code;
    } cases[] = {
        {1, 0, 1, true, false, 3, 22222}, {0, 1, 0, true, true, 1, 12142},  {0, 0, 0, false, true, 2, 11100},
        {0, 0, 1, true, false, 0, 11211}, {2, 0, 0, true, false, 4, 33133}, {0, 3, 0, false, false, 0, 14100},
        {0, 0, 0, true, false, 5, 0},     {0, 0, 0, true, false, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoravexConfigBuilder::crossoverCode(c.mainFormat, c.mainOutputs, c.speakerMode, c.sub, c.auxFed,
                                                      c.subOutputs),
                  c.code);
}

TEST_F(CrossoverCode, VariantForCode)
{
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 22222), "Stereo 2-Way with Stereo Subs");
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 12142), "Mono x2 Fullrange with Aux Fed Sub x2");
    EXPECT_EQ(builder.crossoverVariantForCode(ZQ8, 11100), "");
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 14100), "");
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 0), "");
}

TEST_F(CrossoverCode, VariantForCodeFollowsNewTemplates)
{
    // Looking the code up before the templates change matters: an answer remembered from the old
    // templates would make the second lookup fail.
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 14100), "");
    Json::Value t = builder.templates();
    t[".crossoverIIRTypes"]["Mono x4 Fullrange"] = parse(R"(["Mono", "Mains=4", "Fullrange", "None", "Subs=0"])");
    builder.setTemplates(t);
    EXPECT_EQ(builder.crossoverVariantForCode(IIR, 14100), "Mono x4 Fullrange");
}

TEST_F(CrossoverCode, AvailableTypesFollowTheDisplayOrderAndTheRowsLeft)
{
    std::vector<std::string> out;
    ASSERT_TRUE(builder.availableCrossoverTypes(Json::Value(), IIR, 8, 1, out));
    ASSERT_EQ(out.size(), 51u);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 4),
              (std::vector<std::string>{"Mono Fullrange", "Mono Fullrange with Mono Sub",
                                        "Mono Fullrange with Aux Fed Sub", "Mono x2 Fullrange"}));

    // A higher fourth argument leaves fewer rows. With 8 and 6 just the single-output type
    // remains, with 8 and 5 the Zq8 types have at most 2 outputs, and with 8 and 4 at most 3 are
    // allowed.
    ASSERT_TRUE(builder.availableCrossoverTypes(Json::Value(), IIR, 8, 6, out));
    EXPECT_EQ(out, std::vector<std::string>{"Mono Fullrange"});

    ASSERT_TRUE(builder.availableCrossoverTypes(Json::Value(), IIR, 8, 4, out));
    EXPECT_FALSE(out.empty());
    for (const std::string& v : out) {
        int in = 0, outs = 0;
        builder.crossoverChannels(IIR, v, in, outs);
        EXPECT_LE(outs, 3) << v;
    }

    ASSERT_TRUE(builder.availableCrossoverTypes(Json::Value(), ZQ8, 8, 5, out));
    EXPECT_EQ(out, (std::vector<std::string>{"1x1", "1x2", "2x2"}));

    // The stale entry shows that the list is emptied on both paths. FIR is a known type with
    // nothing to offer and returns true, while Out_PEQ is no crossover type and returns false.
    out = {"stale"};
    EXPECT_TRUE(builder.availableCrossoverTypes(Json::Value(), FIR, 8, 1, out));
    EXPECT_TRUE(out.empty());

    out = {"stale"};
    EXPECT_FALSE(builder.availableCrossoverTypes(Json::Value(), "Out_PEQ", 8, 1, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(CrossoverCode, TypeObjectAndOrder)
{
    Json::Value object;
    MoravexConfigBuilder::crossoverTypeObject(IIR, "Mono 2-Way", object);
    EXPECT_EQ(object, parse(R"({".type": "IIR Mono 2-Way"})"));
    MoravexConfigBuilder::crossoverTypeObject(ZQ8, "2x5", object);
    EXPECT_EQ(object, parse(R"({".type": "Zq8 2x5"})"));
    // For FIR the object passed in still holds the Zq8 type from the call before, so an empty
    // result proves that it was reset.
    MoravexConfigBuilder::crossoverTypeObject(FIR, "x", object);
    EXPECT_EQ(object, Json::Value(Json::objectValue));

    EXPECT_EQ(builder.crossoverOrder(IIR, "Mono 2-Way"), 16);
    EXPECT_EQ(builder.crossoverOrder(ZQ8, "2x6"), 11);
    // An unknown variant gets order 0 here, where crossoverTypeEntry throws for the same name.
    EXPECT_EQ(builder.crossoverOrder(IIR, "Mono 9-Way"), 0);
}

} // namespace

/*
 * Checks the crossover objects that the builder makes from the template tables, and the channel
 * counts that go with them. The Zq8 and IIR makers fill in an object, its numbered name and its
 * number of outputs, or return false and leave the output count as it was. The counts are then
 * compared with crossoverChannels, with the names listed in the templates and with the type that
 * autoEqCrossoverType substitutes, since all of these must cover the same rows.
 */
#include "BuilderTestSupport.h"

namespace {

using CrossoverTables = ShippedTemplates;

const std::string TablesIir = "Out_CrossoverIIR";
const std::string TablesZq8 = "Out_CrossoverZq8";

TEST_F(CrossoverTables, Zq8CrossoverTakesSlotsBandsAndSub)
{
    Json::Value object;
    std::string name;
    // Starts at a value other than the expected 5, so the maker has to write it.
    int outputs = 1;
    ASSERT_TRUE(builder.makeZq8Crossover(object, name, 3, "2x5", outputs));
    EXPECT_EQ(name, "Crossover3");
    EXPECT_EQ(outputs, 5);
    EXPECT_EQ(object[".info"].asString(), "2x5");
    EXPECT_EQ(object[".type"].asString(), "Zq8 2x5");
    // The attributes account for the 5 outputs: 2 slots times 2 bands, plus 1 mono sub.
    EXPECT_EQ(object["Attributes"], parse(R"({"NumSlots": 2, "NumBands": 2, "MonoSub": 1})"));
    EXPECT_FALSE(object.isMember(".builder"));
}

TEST_F(CrossoverTables, Zq8MakerRefusesAMissingTypeAfterCopyingTheTemplate)
{
    Json::Value object;
    std::string name = "before";
    int outputs = 1;
    EXPECT_FALSE(builder.makeZq8Crossover(object, name, 1, "3x3", outputs));
    EXPECT_EQ(name, "before");
    EXPECT_EQ(outputs, 1);
    // The template is copied before the type is looked up, so a refused call leaves a partly
    // filled object. Callers must go by the return value and not by whether the object is empty.
    EXPECT_EQ(object["ClassName"].asString(), "SonabrickCrossover");
    EXPECT_TRUE(object[".type"].isNull());
}

TEST_F(CrossoverTables, IirCrossoverAttributesFollowTheCode)
{
    // The order of these keys must match the values arrays below, which are compared by index. The
    // first five are the digits of the crossover code.
    const char* keys[] = {"Format",       "NumMainCabinets", "NumBands", "SubFormat",   "NumSubCabinets",
                          "CabByN",       "CabByBand",       "SubByN",   "SubByFormat", "SubSumMono",
                          "SubSumStereo", "SubNoSum",        "AuxSub",   "CutMain",     "CutSub"};
    // Outputs are mains times bands plus subs: Stereo 2-Way with Mono x2 Subs gives 2 * 2 + 2 = 6.
    // An aux fed sub adds one input however many subs it feeds, so Mono x2 Fullrange with Aux Fed
    // Sub x2 is 1 + 1 inputs by 2 + 2 outputs, written 2x4.
    const struct
    {
        const char* variant;
        int values[15];
        const char* info;
        int outputs;
    } cases[] = {
        {"Mono Fullrange", {1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "1x1", 1},
        {"Stereo 2-Way with Mono x2 Subs", {2, 2, 2, 1, 2, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1}, "2x6", 6},
        {"Mono x2 Fullrange with Aux Fed Sub x2", {1, 2, 1, 4, 2, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0}, "2x4", 4},
        {"LCR Fullrange with LCR Subs", {3, 3, 1, 3, 3, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1}, "3x6", 6},
        {"Mono 2-Way with Mono Sub", {1, 1, 2, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0}, "1x3", 3},
    };
    for (const auto& c : cases) {
        Json::Value object;
        std::string name;
        int outputs = 1;
        ASSERT_TRUE(builder.makeIirCrossover(object, name, 2, c.variant, outputs)) << c.variant;
        EXPECT_EQ(name, "CrossoverIIR2");
        EXPECT_EQ(outputs, c.outputs) << c.variant;
        EXPECT_EQ(object[".info"].asString(), c.info) << c.variant;
        EXPECT_EQ(object[".type"].asString(), std::string("IIR ") + c.variant);
        // The count catches an attribute that is added by the maker but not listed in keys.
        EXPECT_EQ(object["Attributes"].size(), 15u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(object["Attributes"][keys[i]].asInt(), c.values[i]) << c.variant << " " << keys[i];
    }
}

TEST_F(CrossoverTables, EveryShippedIirTypeMakesACrossoverThatMatchesItsNames)
{
    // The names table is kept apart from the type table, under keys with the prefix "IIR ". Adding
    // a type means adding a names entry with as many outputs as the maker reports, or this loop
    // fails.
    const Json::Value& names = builder.templates()[".names"];
    for (const std::string& v : builder.templates()[".crossoverIIRTypes"].getMemberNames()) {
        Json::Value object;
        std::string name;
        int outputs = 0;
        ASSERT_TRUE(builder.makeIirCrossover(object, name, 4, v, outputs)) << v;
        EXPECT_EQ(name, "CrossoverIIR4");
        const Json::Value& entry = names["IIR " + v];
        EXPECT_EQ(entry["outputs"].size(), static_cast<unsigned>(outputs)) << v;
        EXPECT_EQ(entry["short"].asString(), object[".info"].asString()) << v;
        int in = 0, out = 0;
        builder.crossoverChannels(TablesIir, v, in, out);
        EXPECT_EQ(out, outputs);
        // Whatever ViraRI puts in its place covers the same rows.
        int subIn = 0, subOut = 0;
        builder.crossoverChannels(TablesIir, MoravexConfigBuilder::autoEqCrossoverType(v), subIn, subOut);
        EXPECT_EQ(subOut, outputs) << v;
    }
}

TEST_F(CrossoverTables, IirMakerRefusesMissingAndUnreadableTypes)
{
    Json::Value t = builder.templates();
    // Broken has a sub format that cannot be read. Impossible is made of readable words that
    // contradict each other, a mono sub format with 0 subs, and must be refused as well.
    t[".crossoverIIRTypes"]["Broken"] = parse(R"(["Mono", "Mains=1", "Fullrange", "Bogus", "Subs=0"])");
    t[".crossoverIIRTypes"]["Impossible"] = parse(R"(["Mono", "Mains=1", "Fullrange", "Mono", "Subs=0"])");
    builder.setTemplates(t);
    for (const char* variant : {"Mono 9-Way", "Broken", "Impossible"}) {
        Json::Value object;
        std::string name;
        int outputs = 1;
        EXPECT_FALSE(builder.makeIirCrossover(object, name, 1, variant, outputs)) << variant;
        EXPECT_EQ(outputs, 1);
        // The info text is still the template's own and no attributes were set, so the refusal
        // came after the template was copied but before anything was derived from the variant.
        EXPECT_EQ(object[".info"].asString(), "IIR") << variant;
        EXPECT_EQ(object["Attributes"].size(), 0u) << variant;
    }
}

TEST_F(CrossoverTables, ChannelCounts)
{
    int in = -1, out = -1;
    // Two main inputs plus one for the aux feed make 3, and 2 mains times 1 band plus 1 sub make 3
    // outputs.
    builder.crossoverChannels(TablesIir, "Stereo Fullrange with Aux Fed Sub", in, out);
    EXPECT_EQ(in, 3);
    EXPECT_EQ(out, 3);
    builder.crossoverChannels(TablesZq8, "2x3", in, out);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 3);
    // An unknown Zq8 size is answered with zeros, overwriting the counts of the call before.
    builder.crossoverChannels(TablesZq8, "7x7", in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 0);
    in = out = 9;
    // For FIR the counts are not written at all, so the caller's 9 survives. A caller has to set
    // both variables itself before asking.
    builder.crossoverChannels("Out_CrossoverFIR", "x", in, out);
    EXPECT_EQ(in, 9);
    EXPECT_EQ(out, 9);
    EXPECT_THROW(builder.crossoverChannels("Out_PEQ", "x", in, out), BuilderFailure);

    // The item form does clear them: the 9s left over from above become 0 for the same FIR type.
    builder.itemCrossoverChannels(parse(R"(["Out_CrossoverFIR", "x"])"), in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 0);
    try {
        builder.itemCrossoverChannels(parse(R"(["Out_CrossoverIIR", "Mono 9-Way"])"), in, out);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // The failure text of the table lookup reaches the caller of the item form unchanged.
        EXPECT_STREQ(e.what(), "unsupported crossoverSecondaryType");
    }
}

TEST(AutoEqCrossoverType, SubstitutesMonoMainsAndAuxSubs)
{
    // Several mono mains become the format with as many channels, x2 to Stereo and x3 to LCR, and
    // aux fed subs x2 and x3 become Stereo Subs and LCR Subs. The number of outputs stays the
    // same, a single Mono is kept, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Mono x3 2-Way", "LCR 2-Way"},
        {"Mono 4-Way", "Mono 4-Way"},
        {"Mono x2 Fullrange", "Stereo Fullrange"},
        {"Stereo Fullrange with Aux Fed Sub x2", "Stereo Fullrange with Stereo Subs"},
        {"LCR Fullrange with Aux Fed Sub x3", "LCR Fullrange with LCR Subs"},
        {"Mono x2 3-Way", "Stereo 3-Way"},
        {"Mono Fullrange", "Mono Fullrange"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoravexConfigBuilder::autoEqCrossoverType(c.first), c.second) << c.first;
}

} // namespace

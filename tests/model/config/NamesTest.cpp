/*
 * Checks the texts shown to a user for item types, objects, crossovers and outputs. Most of them
 * come from the shipped templates, with placeholders filled from the object at hand or from a
 * builder config handed over with setNamesBuilderConfig. A name that cannot be worked out gives an
 * empty text, the word ERROR or the type itself, depending on the call. Functions with an `out`
 * list replace its contents, so the tests reuse one list.
 */
#include "BuilderTestSupport.h"

namespace {

using Names = ShippedTemplates;

TEST_F(Names, DisplayNamesOfItemTypes)
{
    std::vector<std::string> out;
    // A router for a fixed input needs a config to know its source. Without one it shows its own
    // type name, and so does a type that has no display name.
    builder.displayNames(out, {"In_GEQ", "Mid_Router_A", "In_Router_In1", "Out_CrossoverIIR"});
    EXPECT_EQ(out, (std::vector<std::string>{"Graphic EQ", "Route A", "In_Router_In1", "Out_CrossoverIIR"}));

    builder.setNamesBuilderConfig(builder.defaultConfig());
    builder.displayNames(out, {"In_Router_In1"});
    EXPECT_EQ(out, std::vector<std::string>{"Route Analog1"});
}

TEST_F(Names, PlaceholdersAreFilled)
{
    // A number in .info is accepted like a string. A missing .info fills in nothing, one of the
    // wrong kind gives ERROR, and so does a missing OutputName attribute. An object without a
    // usable .type has no names at all.
    const struct
    {
        const char* object;
        const char* shortName;
        const char* longName;
    } cases[] = {
        {R"j({".type": "Inputs(FPGA)", ".info": "INR"})j", "INPUTS", "Inputs"},
        {R"({".type": "MidRouterABC", ".info": "A+B"})", "A+B", "Route A+B"},
        {R"({".type": "MidRouter123", ".info": 3})", "3", "Route 3"},
        {R"({".type": "MidRouterABC"})", "", "Route "},
        {R"({".type": "MidRouterABC", ".info": [1]})", "ERROR", "Route ERROR"},
        {R"({".type": "OutputName", ".info": "2", "Attributes": {"OutputName": "Left Main"}})", "2", "Left Main"},
        {R"({".type": "OutputName", ".info": "2"})", "2", "ERROR"},
        {R"({".type": "FixedInputRoute", ".info": "3"})", "IN3", ""},
        {R"({".type": "Unknown"})", "", ""},
        {R"({".type": 4})", "", ""},
        {R"("text")", "", ""},
    };
    for (const auto& c : cases) {
        const Json::Value object = parse(c.object);
        EXPECT_EQ(builder.shortName(object), c.shortName) << c.object;
        EXPECT_EQ(builder.longName(object), c.longName) << c.object;
    }
}

TEST_F(Names, FixedInputRouteNamesItsSourceFromTheNamesConfig)
{
    Json::Value config = builder.defaultConfig();
    // Source 9 is OptionCard3, and slot 2 keeps its default source. The names follow the config
    // given to setNamesBuilderConfig, not the object.
    builder.setInputSource(config, 3, 9);
    builder.setNamesBuilderConfig(config);
    EXPECT_EQ(builder.longName(parse(R"({".type": "FixedInputRoute", ".info": "3"})")), "Route OptionCard3");
    EXPECT_EQ(builder.longName(parse(R"({".type": "FixedInputRoute", ".info": "2"})")), "Route Analog2");
}

TEST_F(Names, NameVariantOverrides)
{
    const Json::Value compressor = parse(R"({".type": "Compressor"})");
    EXPECT_EQ(builder.shortName(compressor), "CMP");
    // The variant replaces the texts it defines, for short and long names alike.
    builder.setNameVariant("app");
    EXPECT_EQ(builder.shortName(compressor), "COMP");
    EXPECT_EQ(builder.longName(parse(R"({".type": "MidMixerABC"})")), "Mix A, B, C");
    EXPECT_EQ(builder.shortName(parse(R"({".type": "OutputName", ".info": "4"})")), "OUT 4");
}

TEST_F(Names, CrossoverLabelsImagesBandsAndOutputs)
{
    const std::string IIR = "Out_CrossoverIIR";
    std::vector<std::string> out;
    builder.crossoverTypeLabels(IIR, out, {"Mono x2 Fullrange"});
    EXPECT_EQ(out, std::vector<std::string>{"Mono Mains x2"});
    builder.crossoverTypeLabels("Out_CrossoverZq8", out, {"2x5"});
    EXPECT_EQ(out, std::vector<std::string>{"2x5"});

    EXPECT_EQ(builder.crossoverLabel(parse(R"({".type": "IIR Mono 2-Way"})"), true), "Mono* 2Way");
    EXPECT_EQ(builder.wizardCrossoverLabel(11111, "M", "S"), "Mono M Main + Mono S Sub");
    EXPECT_EQ(builder.wizardCrossoverLabel(14100, "M", "S"), "");

    EXPECT_EQ(builder.crossoverImage(IIR, "Stereo Fullrange with Stereo Subs"), "39-St-Mains-+-St-Subs-.png");
    EXPECT_EQ(builder.crossoverSpeakerImage(IIR, "Stereo Fullrange with Stereo Subs"),
              "39-St-Mains-+-St-Subs-Spkr.png");
    EXPECT_EQ(builder.crossoverSpeakerImage(IIR, "Mono 2-Way"), "16-Mono-2Way-Spkr.png");

    // Bands count from 1, so a 3-way crossover has names for 1 to 3 and none for 0 or 4.
    EXPECT_EQ(builder.crossoverBandName(parse(R"({".type": "IIR Mono 3-Way"})"), 2), "MID");
    EXPECT_EQ(builder.crossoverBandName(parse(R"({".type": "IIR Mono 3-Way"})"), 4), "");
    EXPECT_EQ(builder.crossoverBandName(parse(R"({".type": "IIR Mono 3-Way"})"), 0), "");
    EXPECT_EQ(builder.variantBandName(IIR, "Mono 6-Way", 6), "SUB-LO");

    // The stereo pair takes outputs 1 and 2, which makes the sub number 3. The same variant under
    // another crossover type finds nothing.
    EXPECT_EQ(builder.crossoverOutputName(IIR, "Stereo Fullrange with Mono Sub", 3), "Mono Sub");
    EXPECT_EQ(builder.crossoverOutputName(IIR, "Stereo Fullrange with Mono Sub", 4), "");
    EXPECT_EQ(builder.crossoverOutputName(IIR, "Stereo Fullrange with Mono Sub", -1), "");
    EXPECT_EQ(builder.crossoverOutputName("Out_CrossoverZq8", "Stereo Fullrange with Mono Sub", 3), "");
}

TEST_F(Names, RecommendedNames)
{
    std::vector<std::string> out;
    builder.recommendedOutputNames(out);
    EXPECT_EQ(out.size(), 101u);
    builder.recommendedInputNames(out);
    // The list shrinks from 101 to 46 names, which shows that the second call does not append.
    EXPECT_EQ(out.size(), 46u);
    EXPECT_EQ(out.front(), "Wex link 1");
}

TEST_F(Names, OutputNamesOfTheBuilderConfig)
{
    Json::Value config = builder.defaultConfig();
    const Json::Value before = config;
    // There are six outputs, so rows 7 and 0 are ignored without an error.
    builder.setOutputName(config, 7, "X");
    builder.setOutputName(config, 0, "X");
    EXPECT_EQ(config, before);
    builder.setOutputName(config, 2, "Fill");
    // The row is also the index in the stored column, since the rows start at index 1.
    EXPECT_EQ(config["Columns"][14][2], parse(R"(["Output", "Fill"])"));
    EXPECT_EQ(builder.outputName(config, 2), "Fill");
    EXPECT_EQ(builder.outputName(config, 7), "");
    EXPECT_EQ(MoravexConfigBuilder::defaultOutputName(6), "Output 6");

    // Four elements leave rows 1 to 3. Row 5 is a valid output number but its item is gone, so
    // both calls throw, unlike row 7 above, which is merely out of range.
    config["Columns"][14].resize(4);
    EXPECT_THROW(builder.outputName(config, 5), std::runtime_error);
    EXPECT_THROW(builder.setOutputName(config, 5, "Y"), std::runtime_error);
}

} // namespace

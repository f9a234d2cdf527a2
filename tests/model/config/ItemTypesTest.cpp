/*
 * Holds the list of item types and fixed objects in BuilderItemTypes against the shipped
 * templates. A hand-written table says for each item type which column accepts it and how its
 * object is named, and the tests compare the constants, the templates and the built objects with
 * it. A new item type therefore needs an entry in the table as well as a template and a constant,
 * and the counts below change with it. Fixed objects are not in the table; they are checked
 * through their templates and through the build mode.
 */
#include "BuilderTestSupport.h"

#include "config/BuilderItemTypes.h"

#include <map>
#include <set>

namespace {

using ItemTypes = ShippedTemplates;

struct ItemType
{
    // Key of the slot list that accepts the type, or empty when no list names it, as with Out_PEQ.
    const char* column;
    // The # is replaced by the row number. A pattern without it, such as ZoneGains, gives the same
    // name for every row.
    const char* pattern;
};

// Where the shipped templates let each item type stand and what they name its object.
const std::map<std::string, ItemType>& expectedItemTypes()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const std::map<std::string, ItemType> table = [] {
        std::map<std::string, ItemType> types = {
            {"In_Mixer", {"Column_In_Mixer", "InMixer#"}},
            {"In_Hwl", {"Column_In_Hwl", "Hwl#"}},
            {"In_AGC", {"Column_In_Insert1", "AGC#"}},
            {"In_Delay", {"Column_In_Insert1", "Delay#"}},
            {"In_Compressor", {"Column_In_Insert1", "Compressor#"}},
            {"In_GEQ", {"Column_In_Insert1", "GEQ#"}},
            {"In_Gate", {"Column_In_Insert1", "Gate#"}},
            {"In_PEQ", {"Column_In_Insert1", "PEQ#"}},
            {"In_SubharmonicSynth", {"Column_In_Insert1", "SubharmonicSynth#"}},
            {"Mid_Mixer_ABC", {"Column_Mid_Mixer", "MidMixer#"}},
            {"Mid_Mixer_123", {"Column_Mid_Mixer", "MidMixer#"}},
            {"Mid_Mixer_Inputs", {"Column_Mid_Mixer", "MidMixer#"}},
            {"Mid_AutoEQ", {"Column_Mid_AutoEQ", "AutoEQ#"}},
            {"Mid_AGC", {"Column_Mid_Insert", "AGCMid#"}},
            {"Mid_Compressor", {"Column_Mid_Insert", "CompressorMid#"}},
            {"Mid_Gate", {"Column_Mid_Insert", "GateMid#"}},
            {"Mid_SubharmonicSynth", {"Column_Mid_Insert", "SubharmonicSynthMid#"}},
            {"Mid_Delay", {"Column_Mid_Insert", "DelayMid#"}},
            {"Out_CrossoverZq8", {"Column_Out_Crossover", "Crossover#"}},
            {"Out_CrossoverIIR", {"Column_Out_Crossover", "CrossoverIIR#"}},
            {"Out_CrossoverFIR", {"Column_Out_Crossover", "CrossoverFIR#"}},
            {"Out_PEQ", {"", "PEQOut#"}},
            {"Out_PEQ_Nd+", {"Column_Out_PEQ", "PEQOut#"}},
            {"Out_PEQ_Ormun", {"Column_Out_PEQ", "PEQOut#"}},
            {"Out_ZoneGain", {"Column_Out_ZoneGain", "ZoneGains"}},
            {"Out_OutputGain", {"Column_Out_Gain", "OutputGains"}},
            {"Out_Limiter", {"Column_Out_Limiter", "Limiter#"}},
            {"Out_Delay", {"Column_Out_Delay", "DelayOut#"}},
            {"Output", {"Column_Output", "Output#"}},
        };
        // The numbered and lettered routers share one pattern per column, so loops add them: 14
        // here and 12 below join the 29 written out, which makes the 55 item types expected later.
        for (int i = 1; i <= 7; ++i) {
            types["In_Router_In" + std::to_string(i)] = {"Column_In_Mixer", "InRouter#"};
            types["Mid_Router_In" + std::to_string(i)] = {"Column_Mid_Mixer", "MidRouter#"};
        }
        for (const char* route : {"A", "B", "C", "A+B", "B+C", "A+B+C", "1", "2", "3", "1+2", "2+3", "1+2+3"})
            types[std::string("Mid_Router_") + route] = {"Column_Mid_Mixer", "MidRouter#"};
        return types;
    }();
    return table;
}

TEST_F(ItemTypes, TheConstantsNameEveryItemTypeFixedObjectAndTheNameVariant)
{
    // A set drops duplicates, so two constants with the same text would show up as a count below
    // 55.
    std::set<std::string> constants(BuilderItemTypes::itemTypes().begin(), BuilderItemTypes::itemTypes().end());
    EXPECT_EQ(constants.size(), 55u);
    for (const auto& fixed :
         {BuilderItemTypes::measuringObjects(), BuilderItemTypes::standardObjects(), BuilderItemTypes::alwaysObjects()})
        constants.insert(fixed.begin(), fixed.end());
    constants.insert(BuilderItemTypes::kNameVariant);
    // The fixed objects and the name variant add 20 texts to the 55 item types. A fixed object
    // named like an item type would lower this sum.
    EXPECT_EQ(constants.size(), 75u);
    EXPECT_EQ(BuilderItemTypes::kNameVariant, "fp");

    std::set<std::string> expected;
    for (const auto& type : expectedItemTypes())
        expected.insert(type.first);
    // Comparing whole sets catches a type missing on either side, which the count alone would not.
    EXPECT_EQ(std::set<std::string>(BuilderItemTypes::itemTypes().begin(), BuilderItemTypes::itemTypes().end()),
              expected);
}

TEST_F(ItemTypes, EachItemTypeStandsInItsColumnAndNamesItsObjectByItsPattern)
{
    const Json::Value& slots = builder.templates()[".slots"];
    for (const std::string& type : BuilderItemTypes::itemTypes()) {
        const ItemType& want = expectedItemTypes().at(type);
        Json::Value object;
        // copyTemplate keeps the .builder member that holds the pattern; makeItemObject removes it
        // from the objects it builds.
        ASSERT_TRUE(builder.copyTemplate(object, type)) << type;
        EXPECT_EQ(object[".builder"]["NamePattern"], want.pattern) << type;
        std::string column;
        // The first list in member order that holds the type wins. A type accepted by several
        // columns is therefore expected under the one whose key sorts first, and one found nowhere
        // leaves the name empty.
        for (const std::string& name : slots.getMemberNames())
            if (column.empty() && MoravexConfigBuilder::listContains(slots[name], type))
                column = name;
        EXPECT_EQ(column, want.column) << type;
    }
}

TEST_F(ItemTypes, FixedObjectsHaveTemplatesWithoutANamePatternAndFollowTheMode)
{
    for (const auto& fixed : {BuilderItemTypes::measuringObjects(), BuilderItemTypes::standardObjects(),
                              BuilderItemTypes::alwaysObjects()}) {
        for (const std::string& name : fixed) {
            Json::Value object;
            ASSERT_TRUE(builder.copyTemplate(object, name)) << name;
            // A fixed object is stored under its own name, so it has no row and needs no pattern.
            EXPECT_FALSE(object[".builder"].isMember("NamePattern")) << name;
        }
    }
    // The same builder goes through both modes, so the second pass also shows that leaving the
    // measuring mode brings the standard objects back.
    for (const std::string mode : {"ViraRI", ""}) {
        builder.setBuildMode(mode);
        Json::Value output(Json::objectValue);
        ASSERT_TRUE(builder.addFixedObjects(output));
        const bool measuring = mode == "ViraRI";
        // Measuring and standard objects exclude each other: exactly one of the two groups is
        // present in each mode, next to the objects that are always there.
        for (const std::string& name : BuilderItemTypes::measuringObjects())
            EXPECT_EQ(output.isMember(name), measuring) << name << " " << mode;
        for (const std::string& name : BuilderItemTypes::standardObjects())
            EXPECT_EQ(output.isMember(name), !measuring) << name << " " << mode;
        for (const std::string& name : BuilderItemTypes::alwaysObjects())
            EXPECT_TRUE(output.isMember(name)) << name << " " << mode;
    }
}

TEST_F(ItemTypes, TypesThatShareAPatternGiveOneNamePerRow)
{
    // Different types may lead to the same object name when they stand in the same row: both
    // output EQ types give PEQOut4 at row 4. The 7 in In_Router_In7 plays no part in the name, as
    // row 3 gives InRouter3.
    const struct
    {
        const char* type;
        int row;
        const char* name;
    } cases[] = {
        {"Out_PEQ_Nd+", 4, "PEQOut4"},     {"Out_PEQ_Ormun", 4, "PEQOut4"}, {"Mid_Router_B", 2, "MidRouter2"},
        {"In_Router_In7", 3, "InRouter3"}, {"Mid_AutoEQ", 5, "AutoEQ5"},    {"Out_ZoneGain", 3, "ZoneGains"},
    };
    for (const auto& c : cases) {
        Json::Value object;
        std::string name;
        ASSERT_TRUE(builder.makeItemObject(object, name, c.type, c.row, 0)) << c.type;
        EXPECT_EQ(name, c.name) << c.type;
    }
}

} // namespace

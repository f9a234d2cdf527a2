/*
 * Pins the content of the shipped templates document and checks the builder functions that read
 * it. The fixture supplies a builder with the document loaded; the tests take templates, the
 * default configuration and item widths from it, and some put in changed templates to reach the
 * failure cases. The last test leaves the fixture and works with the shared instance, which it
 * destroys again.
 */
#include "BuilderTestSupport.h"

#include <set>

namespace {

using Templates = ShippedTemplates;

// The counts are exact, so adding or removing an entry in the shipped document means changing them
// here too.
TEST_F(Templates, ShippedDocumentHasItsTablesAndLists)
{
    const Json::Value& t = builder.templates();
    ASSERT_TRUE(t.isObject());
    EXPECT_EQ(t.size(), 89u);
    EXPECT_EQ(t[".version"].asInt(), 19);
    EXPECT_EQ(t[".recommendedOutputNames"].size(), 101u);
    EXPECT_EQ(t[".recommendedOutputNames"][0].asString(), "Output 1");
    EXPECT_EQ(t[".recommendedOutputNames"][100].asString(), "Zone 6");
    EXPECT_EQ(t[".recommendedInputNames"].size(), 46u);
    EXPECT_EQ(t[".recommendedInputNames"][45].asString(), "Aux Music");
    EXPECT_EQ(t[".slots"].size(), 15u);
    EXPECT_EQ(t[".crossoverIIRTypes"].size(), 51u);
    EXPECT_EQ(t[".crossoverZq8Types"].size(), 11u);
    EXPECT_TRUE(t[".crossoverFIRTypes"].isObject());
    // The FIR table has to exist as an object even though it has no entries.
    EXPECT_EQ(t[".crossoverFIRTypes"].size(), 0u);
    EXPECT_EQ(t[".names"].size(), 88u);
    EXPECT_EQ(t[".copyPasteCompatibility"].size(), 7u);
    EXPECT_EQ(t[".copyPasteTypeCompatibility"].size(), 5u);
    EXPECT_EQ(t[".crossoverIIRDefaults"].size(), 9u);
}

TEST_F(Templates, EveryAllowedItemTypeHasATemplateWithANamePattern)
{
    // Each member of the slots is a column with the list of item types allowed in it.
    const Json::Value& slots = builder.templates()[".slots"];
    for (const std::string& column : slots.getMemberNames()) {
        for (const Json::Value& type : slots[column]) {
            Json::Value object;
            ASSERT_TRUE(builder.copyTemplate(object, type.asString())) << type.asString();
            EXPECT_TRUE(object[".builder"]["NamePattern"].isString()) << type.asString();
            EXPECT_TRUE(object["ClassName"].isString()) << type.asString();
        }
    }
}

TEST_F(Templates, DefaultConfigIsTheShippedChain)
{
    const Json::Value def = builder.defaultConfig();
    EXPECT_EQ(def["Format"].asString(), "BuilderConfig");
    EXPECT_EQ(def["Device"].asString(), "Moravex");
    EXPECT_EQ(def["Version"].asInt(), 5);
    ASSERT_EQ(def["Columns"].size(), 15u);
    // Element 0 of a column is its name, so the items start at 1 and Columns[14][6] is the sixth
    // item.
    EXPECT_EQ(def["Columns"][8][0].asString(), "Column_Out_Crossover");
    EXPECT_EQ(def["Columns"][8].size(), 7u);
    EXPECT_EQ(def["Columns"][14][6][1].asString(), "Output 6");
    EXPECT_EQ(def["Columns"][10][1], parse(R"(["Out_ZoneGain", 6])"));
}

TEST_F(Templates, DefaultConfigIsNullWithoutAnObjectDefault)
{
    // This is a copy: the builder sees a change only after setTemplates().
    Json::Value t = builder.templates();
    t[".default"] = "text";
    builder.setTemplates(t);
    EXPECT_TRUE(builder.defaultConfig().isNull());
    t.removeMember(".default");
    builder.setTemplates(t);
    EXPECT_TRUE(builder.defaultConfig().isNull());
    // JsonCpp throws when a member is looked up by name in an array, so the type of the document
    // has to be checked first.
    builder.setTemplates(Json::Value(Json::arrayValue));
    EXPECT_TRUE(builder.defaultConfig().isNull());
}

TEST_F(Templates, CopyTemplateOfAMissingTypeGivesAnEmptyObjectAndLeavesTheTemplatesAlone)
{
    // The target starts as a text to show that its old content is dropped even when the type is
    // missing.
    Json::Value target = "filled";
    EXPECT_FALSE(builder.copyTemplate(target, "No_Such_Type"));
    EXPECT_TRUE(target.isObject());
    EXPECT_EQ(target.size(), 0u);
    // JsonCpp's non-const operator[] adds a missing member, so a careless lookup would leave an
    // empty template behind.
    EXPECT_FALSE(builder.templates().isMember("No_Such_Type"));

    EXPECT_TRUE(builder.copyTemplate(target, "In_GEQ"));
    EXPECT_EQ(target["ClassName"].asString(), "SonabrickGEQ");
    EXPECT_EQ(target["Properties"]["DSP"].asString(), "dsp1");
    EXPECT_EQ(target[".builder"]["NamePattern"].asString(), "GEQ#");
}

TEST_F(Templates, ItemSpans)
{
    const struct
    {
        const char* item;
        // An empty place (null) takes 1 and a value that is not a filled array gives -1. An item
        // whose width cannot be found gives 0. A crossover's width follows from its type, so "2x5"
        // takes 5, and a count of 2.7 is cut to 2.
        int span;
    } cases[] = {
        {"null", 1},
        {"[]", -1},
        {"\"In_GEQ\"", -1},
        {"{}", -1},
        {R"(["Out_Limiter", 2])", 2},
        {R"(["Mid_Router_A+B"])", 1},
        {R"(["In_Mixer"])", 1},
        {R"(["In_Router_In3"])", 1},
        {R"(["Mid_Mixer_ABC"])", 1},
        {R"(["Output", "Left"])", 1},
        {R"(["Out_CrossoverIIR", "Mono 2-Way with Mono Sub"])", 3},
        {R"(["Out_CrossoverZq8", "2x5"])", 5},
        {R"(["Out_CrossoverZq8", "9x9"])", 0},
        {R"(["Out_CrossoverFIR", 3])", 0},
        {R"(["In_GEQ"])", 0},
        {R"(["Out_Delay", 2.7])", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builder.itemSpan(parse(c.item)), c.span) << c.item;
}

// A text in second place is fine for types such as Output, but for these items the value is read
// as a count, and JsonCpp's exception must reach the caller unchanged.
TEST_F(Templates, ItemSpanOfANonNumberCountFailsWithTheValueLibrarysMessage)
{
    const char* items[] = {R"(["In_GEQ", "2"])", R"(["InputRouter", [0, 1, 2, 3, 4, 5, 6], []])",
                           R"(["Out_Delay", {}])"};
    for (const char* item : items) {
        try {
            builder.itemSpan(parse(item));
            // Reached only when itemSpan() did not throw.
            ADD_FAILURE() << item;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Value is not convertible to Int.") << item;
        }
    }
}

TEST_F(Templates, SetNumChansOnlyReplacesANumber)
{
    Json::Value object;
    builder.copyTemplate(object, "Out_Limiter");
    EXPECT_TRUE(MoravexConfigBuilder::setNumChans(object, 3));
    EXPECT_EQ(object["Attributes"]["NumChans"].asInt(), 3);

    builder.copyTemplate(object, "Out_CrossoverIIR");
    EXPECT_FALSE(MoravexConfigBuilder::setNumChans(object, 3));
    // Where the template has no channel count, the call must not add one.
    EXPECT_FALSE(object["Attributes"].isMember("NumChans"));
    Json::Value text = "x";
    EXPECT_FALSE(MoravexConfigBuilder::setNumChans(text, 3));
}

TEST_F(Templates, LoadingAMissingOrBrokenFileKeepsTheTemplates)
{
    std::string error;
    EXPECT_FALSE(builder.loadTemplates("/nonexistent/templates.json", &error));
    EXPECT_FALSE(error.empty());
    // A failed load leaves the earlier document in use.
    EXPECT_EQ(builder.templates()[".version"].asInt(), 19);
}

TEST_F(Templates, SessionLockNestsWithTheBuildersOwnCalls)
{
    // The session stays locked during the calls below. If the same thread could not take the lock
    // again, they would hang.
    auto session = builder.lockSession();
    builder.setBuildMode("ViraRI");
    EXPECT_EQ(builder.buildMode(), "ViraRI");
    EXPECT_EQ(builder.lastFailure(), "");
    EXPECT_EQ(builder.lastError(), "");
}

TEST(ConfigBuilderInstance, IsOneBuilderUntilDestroyed)
{
    MoravexConfigBuilder& a = MoravexConfigBuilder::instance();
    EXPECT_EQ(&a, &MoravexConfigBuilder::instance());
    EXPECT_TRUE(a.templates().isNull());
    // The reference a is dangling from here on, so the test asks for the instance again.
    MoravexConfigBuilder::destroyInstance();
    EXPECT_TRUE(MoravexConfigBuilder::instance().templates().isNull());
    // Leaves no shared builder behind for tests that run later.
    MoravexConfigBuilder::destroyInstance();
}

} // namespace

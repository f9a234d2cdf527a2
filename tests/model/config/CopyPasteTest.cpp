/*
 * Checks which item types may be pasted onto each other under the shipped templates, which group a
 * type belongs to, and how listContains treats odd input. The last builder test damages the lists
 * through setTemplates first.
 */
#include "BuilderTestSupport.h"

namespace {

using CopyPaste = ShippedTemplates;

TEST_F(CopyPaste, CompatibleTypes)
{
    // The In, Mid or Out prefix may differ where the templates allow it, but case must match:
    // in_delay with Out_Delay is refused.
    const struct
    {
        const char* a;
        const char* b;
        bool compatible;
    } cases[] = {
        {"In_Delay", "Out_Delay", true},        {"In_Delay", "Out_Limiter", false},
        {"Out_PEQ_Nd+", "Out_PEQ_Nd+", true},   {"Mid_Router_In3", "Mid_Router_B+C", true},
        {"In_Mixer", "Mid_Mixer_Inputs", true}, {"In_Mixer", "Mid_Mixer_ABC", false},
        {"in_delay", "Out_Delay", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builder.copyPasteCompatible(c.a, c.b), c.compatible) << c.a << " " << c.b;
}

TEST_F(CopyPaste, TypeGroups)
{
    EXPECT_EQ(builder.copyPasteTypeGroup("Mid_Gate"), parse(R"(["In_Gate", "Mid_Gate"])"));
    EXPECT_TRUE(builder.copyPasteTypeGroup("Out_Delay").isNull());
}

TEST_F(CopyPaste, MissingListsAnswerNo)
{
    Json::Value t = builder.templates();
    // One list gets the wrong JSON type and the other disappears. A type still matches itself,
    // because that answer needs neither list.
    t[".copyPasteCompatibility"] = "none";
    t.removeMember(".copyPasteTypeCompatibility");
    builder.setTemplates(t);
    EXPECT_FALSE(builder.copyPasteCompatible("In_Delay", "Out_Delay"));
    EXPECT_TRUE(builder.copyPasteCompatible("In_Delay", "In_Delay"));
    EXPECT_TRUE(builder.copyPasteTypeGroup("Mid_Gate").isNull());
}

TEST(ListContains, OnlyStringElementsOfAnArrayCount)
{
    Json::Value list(Json::arrayValue);
    list.append(1);
    list.append("a");
    EXPECT_TRUE(MoravexConfigBuilder::listContains(list, "a"));
    // Reading the number 1 as text would give "1", so this fails if elements are converted before
    // they are compared.
    EXPECT_FALSE(MoravexConfigBuilder::listContains(list, "1"));
    EXPECT_FALSE(MoravexConfigBuilder::listContains(Json::Value("a"), "a"));
}

} // namespace

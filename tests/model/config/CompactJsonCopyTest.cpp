/*
 * Checks that JSON text is copied in compact form when the copy equals what the JSON library would
 * write after reading it, and that other texts are refused with the output left as it was. The
 * cases go through one helper, which turns a refusal into a string so that it can be compared like
 * any other answer.
 */
#include "config/CompactJsonCopy.h"
#include "ConfigTestSupport.h"

#include "common/MoravexCommand.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string compactCopy(const std::string& text, bool withoutPasswords = false)
{
    // The output starts with a character of its own, so a call that clears it, or leaves half a
    // copy behind when it refuses, gives a different answer.
    std::string out = "[";
    if (!CompactJsonCopy::append(text.data(), text.data() + text.size(), withoutPasswords, out))
        return out == "[" ? "refused" : "refused, but the output changed";
    return out.substr(1);
}

TEST(CompactJsonCopyTest, TakesWhatTheLibraryWritesAsItsCompactForm)
{
    const std::vector<std::string> values = {
        R"({"b":[1,-2,0,9223372036854775807,-9223372036854775808,18446744073709551615],"a":{"":null,"x":[]}})",
        R"([0.1,-0.0,2.0,1e300,1.5e-310,123456789012345678901234,0.000001234])",
        u8R"(["é ü 😀", "\u0001\u001f\t\n\b\f\r /\\\"", "`back`", "\u007f", "Password", true, false, {}])",
        R"({"é":1,"e":2,"E":3,"ee":4,"\u0000":5})",
        "\"just a string\"",
        "7",
    };
    for (const std::string& source : values) {
        Json::Value value;
        ASSERT_TRUE(parseJsonText(source, value, false)) << source;
        std::string compact;
        writeJsonText(value, compact, false);
        EXPECT_EQ(compactCopy(value.toStyledString()), compact) << source;
        EXPECT_EQ(compactCopy(compact), compact) << source;
    }
}

TEST(CompactJsonCopyTest, RefusesTextsTheLibraryWouldWriteOtherwise)
{
    for (const std::string& text : ConfigTest::textsWrittenOtherwise())
        EXPECT_EQ(compactCopy(text), "refused") << text;
    // Nesting of exactly MaxDepth is still copied; the list above holds the text one level deeper,
    // which is refused.
    EXPECT_EQ(compactCopy(std::string(CompactJsonCopy::MaxDepth, '[') + std::string(CompactJsonCopy::MaxDepth, ']')),
              std::string(CompactJsonCopy::MaxDepth, '[') + std::string(CompactJsonCopy::MaxDepth, ']'));
}

TEST(CompactJsonCopyTest, LeavesOutPasswordsThreeObjectsDeep)
{
    // The path Node, .rootSVs, Password is left out, but a Password one or two objects deep stays,
    // as does one reached through the array in List.
    const std::string settings =
        R"({"List": [{"O": {"Password": "kept"}}], "Node": {".rootSVs": {"A": "1", "Password": "secret", "Z": "2"},
            "Password": {"Password": "kept"}}, "Only": {"O": {"Password": "gone"}}, "Password": "kept"})";
    EXPECT_EQ(compactCopy(settings, true),
              R"({"List":[{"O":{"Password":"kept"}}],"Node":{".rootSVs":{"A":"1","Z":"2"},)"
              R"("Password":{}},"Only":{"O":{}},"Password":"kept"})");
    EXPECT_NE(compactCopy(settings, false).find("secret"), std::string::npos);
}

} // namespace

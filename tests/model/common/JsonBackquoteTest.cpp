/*
 * Checks the JSON text form that uses back quotes as string quotes, and how the reader treats
 * nesting that is too deep.
 */
#include "common/MoravexCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonBackquoteTest, ABackQuoteInAStringReadsBackWhole)
{
    Json::Value value(Json::objectValue);
    value["na`me"] = "a \"quoted\" `back` text";
    std::string text;
    writeJsonText(value, text, true);
    EXPECT_EQ(text, "{`na\\u0060me`:`a \\`quoted\\` \\u0060back\\u0060 text`}");
    Json::Value read;
    ASSERT_TRUE(parseJsonText(text, read, true));
    EXPECT_EQ(read, value);

    // Without back quotes for quotes nothing is escaped.
    writeJsonText(value, text, false);
    EXPECT_EQ(text, "{\"na`me\":\"a \\\"quoted\\\" `back` text\"}");
}

TEST(JsonBackquoteTest, TextNestedBeyondTheReadersLimitDoesNotParse)
{
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Starts as 3, so the null check proves that a failed parse clears it.
    Json::Value value(3);
    EXPECT_FALSE(parseJsonText(deep, value, false));
    EXPECT_TRUE(value.isNull());
}

} // namespace

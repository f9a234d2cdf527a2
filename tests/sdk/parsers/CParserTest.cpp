/*
 * Pins down the static helpers of CParser, plus getXmlLocation and the parser status table, by
 * feeding them small XML snippets or plain strings and comparing results and complete error texts.
 * The boolean tests share invalidBool for the expected message; otherwise the tests keep no common
 * state and can run in any order. Expected failures are caught inside try blocks, where a FAIL()
 * after the call marks the case in which nothing was thrown. FAIL() returns from the test function
 * instead of throwing, so the catch clause cannot swallow it.
 */
#include "parsers/CParser.h"

#include "base/Exceptions.h"
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kst::CParser;
using Kst::KstException;
using Kst::XmlDocument;
using Kst::XmlElement;
using Kst::XmlException;

// Builds the complete message, including the final newline, because callers compare it with what()
// character by character.
std::string invalidBool(const std::string& name, const std::string& text)
{
    return "Invalid boolean statement for xml attribute: " + name + ", value: \"" + text
           + "\" (should equal \"true\" or \"false\")\n";
}

TEST(CParserTest, RequiredFormOfBooleanAttribute)
{
    struct Case
    {
        const char* attribute; // as written in the tag, "" for none
        bool required;
        bool falseWhenAbsent;
        // Loaded into the output variable before the call, so a row can show whether the call
        // wrote to it.
        bool initial;
        std::optional<bool> expected; // nullopt: throws
    };
    // An empty value behaves like a missing attribute while the attribute is optional: the old
    // value stays, or becomes false when falseWhenAbsent is set. With required set, both forms
    // throw. Matching is case sensitive, so True and TRUE are errors, while the unquoted F=false
    // is read like the quoted form.
    const std::vector<Case> cases = {
        {"F=\"true\"", false, false, false, true},
        {"F=\"false\"", true, false, true, false},
        {"F=false", true, false, true, false},
        {"", false, false, true, true},
        {"", false, true, true, false},
        {"F=\"\"", false, false, true, true},
        {"F=\"\"", false, true, true, false},
        {"F=\"\"", true, false, true, std::nullopt},
        {"", true, false, true, std::nullopt},
        {"F=\"True\"", false, false, false, std::nullopt},
        {"F=\"TRUE\"", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        XmlDocument doc = XmlDocument::parse(std::string("<E ") + c.attribute + "/>");
        bool value = c.initial;
        // Names the row in a failure report, since the rows share the same assertions.
        const std::string label =
            std::string(c.attribute) + (c.required ? " required" : "") + (c.falseWhenAbsent ? " falseWhenAbsent" : "");
        if (c.expected) {
            CParser::vGetBoolAttribute(doc.firstChild("E"), "F", value, c.required, c.falseWhenAbsent);
            EXPECT_EQ(value, *c.expected) << label;
        } else {
            EXPECT_THROW(CParser::vGetBoolAttribute(doc.firstChild("E"), "F", value, c.required, c.falseWhenAbsent),
                         std::exception)
                << label;
            // A throwing call must leave the caller's variable as it was.
            EXPECT_EQ(value, c.initial) << label;
        }
    }
}

TEST(CParserTest, BooleanErrorsAndTheirKinds)
{
    // Sensor has wrong text and Empty has none. Both end in the same KstException wording, Empty
    // only because it is passed as required here.
    XmlDocument doc = XmlDocument::parse("<E Sensor=\"yes\" Empty=\"\"/>");
    XmlElement e = doc.firstChild("E");
    bool value = false;
    try {
        CParser::vGetBoolAttribute(e, "Sensor", value, false, false);
        FAIL() << "no exception";
    } catch (const KstException& ex) {
        EXPECT_STREQ(ex.what(), invalidBool("Sensor", "yes").c_str());
    }
    try {
        CParser::vGetBoolAttribute(e, "Empty", value, true, false);
        FAIL() << "no exception";
    } catch (const KstException& ex) {
        EXPECT_STREQ(ex.what(), invalidBool("Empty", "").c_str());
    }
    // A missing required attribute is the XML layer's own error.
    EXPECT_THROW(CParser::vGetBoolAttribute(e, "Missing", value, true, false), XmlException);
}

TEST(CParserTest, BooleanAttributeWithDefault)
{
    XmlDocument doc = XmlDocument::parse("<E T=\"true\" F=\"false\" Empty=\"\" Bad=\"True\"/>");
    XmlElement e = doc.firstChild("E");
    EXPECT_TRUE(CParser::getBoolAttribute(e, "T", false));
    EXPECT_FALSE(CParser::getBoolAttribute(e, "F", true));
    EXPECT_TRUE(CParser::getBoolAttribute(e, "Absent", true));
    EXPECT_FALSE(CParser::getBoolAttribute(e, "Absent", false));
    // An empty attribute yields the default, just as an absent one does.
    EXPECT_TRUE(CParser::getBoolAttribute(e, "Empty", true));

    bool value = false;
    // In this four-argument form the last argument is the default and not the required flag: the
    // attribute is absent, yet the call succeeds and turns false into true.
    CParser::vGetBoolAttribute(e, "Absent", value, true);
    EXPECT_TRUE(value);
    try {
        CParser::getBoolAttribute(e, "Bad", false);
        FAIL() << "no exception";
    } catch (const KstException& ex) {
        EXPECT_STREQ(ex.what(), invalidBool("Bad", "True").c_str());
    }
}

TEST(CParserTest, SplitsIntegerLists)
{
    std::vector<Kst::ULong> numbers;
    // The last argument is a set of separator characters, not one separator string. Blanks and
    // commas both split, and the gap between the two commas gives no number.
    CParser::vTokenizeString("ctx", " 1, 2,,3 ", numbers, ", ");
    EXPECT_EQ(numbers, (std::vector<Kst::ULong>{1, 2, 3}));

    numbers.clear();
    // Parsing stops at the first non-digit, so 12abc gives 12. A negative number wraps into the
    // unsigned 32-bit range: -5 becomes 4294967296 - 5 = 4294967291.
    CParser::vTokenizeString("ctx", "0;12abc;-5", numbers, ";");
    EXPECT_EQ(numbers, (std::vector<Kst::ULong>{0, 12, 4294967291u}));

    numbers.clear();
    CParser::vTokenizeString("ctx", " ,, ", numbers, ", ");
    EXPECT_TRUE(numbers.empty());

    // A plain 0 was accepted above, but other tokens that come out as zero are rejected, which is
    // how text without a number is told from a real zero.
    for (const std::string token : {"00", "x", "-0"}) {
        numbers.clear();
        try {
            // The leading 4 is valid, so the failure comes from the second token, and the message
            // quotes that token instead of the whole list.
            CParser::vTokenizeString("Channels", "4 " + token, numbers, " ");
            FAIL() << token;
        } catch (const KstException& ex) {
            EXPECT_EQ(std::string(ex.what()), "XML parser error in Channels: CParser::vTokenizeString() can't parse \""
                                                  + token + "\" to integer");
        }
    }

    numbers.clear(); // overflowing text does not wrap to 0
    CParser::vTokenizeString("ctx", "99999999999", numbers, " ");
    // The value stops at the largest signed 32-bit number, although the element type can hold
    // more, as 4294967291 above shows.
    EXPECT_EQ(numbers, (std::vector<Kst::ULong>{2147483647u}));
}

TEST(CParserTest, SplitsStringLists)
{
    std::vector<std::string> words;
    // Leading, doubled and trailing separators produce no empty words.
    CParser::vTokenizeString("\ta b\t\tc ", words, " \t");
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c"}));
    words.clear();
    CParser::vTokenizeString("", words, " ");
    EXPECT_TRUE(words.empty());
}

TEST(CParserTest, KeywordCheck)
{
    const std::string whitespace = "\" is not ANSI C keyword compatible (contains whitespace)\n";
    const std::string digit = "\" is not ANSI C keyword compatible (leads with a numerical character)\n";
    // The message repeats the keyword unchanged, so tabs and line ends appear in it raw.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"9lives", "Keyword \"9lives" + digit},  {"a b", "Keyword \"a b" + whitespace},
        {"9 a", "Keyword \"9 a" + whitespace}, // white space is tested first
        {"a\tb", "Keyword \"a\tb" + whitespace}, {"a\r", "Keyword \"a\r" + whitespace},
        {"\n", "Keyword \"\n" + whitespace},
    };
    for (const auto& [keyword, message] : failing) {
        try {
            CParser::checkKeyword(keyword);
            FAIL() << keyword;
        } catch (const KstException& ex) {
            EXPECT_EQ(std::string(ex.what()), message);
        }
    }
    // An empty keyword passes, and a digit is refused only in first place.
    EXPECT_NO_THROW(CParser::checkKeyword(""));
    EXPECT_NO_THROW(CParser::checkKeyword("lives9"));
    EXPECT_NO_THROW(CParser::checkKeyword("_x"));
}

TEST(CParserTest, HexDigitValues)
{
    // Characters that are not hex digits give 0, so the result alone cannot tell them from '0'.
    // The slash and the letters g and G sit directly beside the valid ranges and catch an
    // off-by-one in the bounds.
    const std::vector<std::pair<char, int>> cases = {
        {'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', 0}, {'G', 0}, {' ', 0}, {'/', 0},
    };
    for (const auto& [c, value] : cases)
        EXPECT_EQ(CParser::hexDigitValue(c), value) << c;
}

TEST(CParserTest, XmlLocationReplacesTheText)
{
    XmlDocument doc = XmlDocument::parse("<A>\n\n  <B/>\n</A>");
    // Non-empty on purpose, to show that the call overwrites the string and does not append to it.
    std::string text = "previous";
    Kst::getXmlLocation(doc.firstChild("A"), text);
    EXPECT_EQ(text, "@ LINE : 1");
    Kst::getXmlLocation(doc.firstChild("A").firstChild("B"), text);
    EXPECT_EQ(text, "@ LINE : 3");
    // The overload without an output argument returns the same text.
    EXPECT_EQ(Kst::getXmlLocation(doc.firstChild("A").firstChild("B")), "@ LINE : 3");
}

TEST(CParserTest, ParserStatusTexts)
{
    // The position in this list is the status code, so reordering the table changes what a code
    // means.
    const std::vector<std::string> expected = {
        "Success",         "XML Parser Class error", "TICPP error",
        "CVal error",      "No data to compile",     "No fitting solution found",
        "Compile aborted",
    };
    // Must stop the test on a mismatch, because the loop below indexes the table by the expected
    // size.
    ASSERT_EQ(std::size(Kst::parserStatusTexts), expected.size());
    for (std::size_t code = 0; code < expected.size(); ++code)
        EXPECT_EQ(Kst::parserStatusTexts[code], expected[code]) << code;
}

} // namespace

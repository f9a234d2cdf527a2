#include "console/Console.h"
#include "console/ConsoleToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

namespace {

std::vector<std::string> texts(const std::vector<ConsoleToken>& tokens)
{
    std::vector<std::string> result;
    for (const ConsoleToken& token : tokens)
        result.emplace_back(token.view());
    return result;
}

std::vector<std::string> tokensOf(const std::string& line)
{
    std::vector<ConsoleToken> tokens;
    Console::tokenize(line, tokens);
    return texts(tokens);
}

std::vector<std::string> segmentsOf(const std::string& path)
{
    std::vector<ConsoleToken> segments;
    Console::splitPath(ConsoleToken(path, 0, path.size()), segments);
    return texts(segments);
}

typedef std::vector<std::string> Texts;

} // namespace

TEST(ConsoleTokenizerTest, SplitsLinesIntoTokens)
{
    struct Case
    {
        std::string line;
        Texts tokens;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {" \t\r\v\f", {}},
        {"get", {"get"}},
        {"  set   a  3  ", {"set", "a", "3"}},
        // Quotes hold blanks and the other kind of quote.
        {"set \"a b\" 3", {"set", "a b", "3"}},
        {"set 'it''s' \"say 'x'\"", {"set", "it", "s", "say 'x'"}},
        // A quote right after a word ends it and begins the next token.
        {"set a\"b c\"", {"set", "a", "\"b c"}},
        {"set a'b c'", {"set", "a", "'b c"}},
        // Two quotes in a row are an empty token.
        {"set \"\" x", {"set", "", "x"}},
        {"set ''", {"set", ""}},
        // An unclosed quote loses its token.
        {"set a \"b c", {"set", "a"}},
        // Nothing after the first line end counts.
        {"get x\nset y 1", {"get", "x"}},
        {"get x \n", {"get", "x"}},
        {"\nget x", {}},
        {"get \"x\ny\"", {"get"}},
        // Bytes above 127 are word bytes, the bell and the backspace blanks.
        {"set \xc3\xa9t\xc3\xa9\x07"
         "1\x08"
         "2",
         {"set", "\xc3\xa9t\xc3\xa9", "1", "2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokensOf(c.line), c.tokens) << c.line;
}

TEST(ConsoleTokenizerTest, TokensAreViewsOfTheLine)
{
    const std::string line = "set  \"a b\" c";
    std::vector<ConsoleToken> tokens;
    Console::tokenize(line, tokens);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].getStart(), 6u);
    EXPECT_EQ(tokens[1].size(), 3u);
    EXPECT_EQ(tokens[2].data(), line.data() + 11);
}

TEST(ConsoleTokenizerTest, SplitsPathsIntoSegments)
{
    struct Case
    {
        std::string path;
        Texts segments;
    };
    const std::vector<Case> cases = {
        {"\\\\", {"\\\\"}},
        {"\\\\Preset\\Gain1", {"\\\\", "Preset", "Gain1"}},
        // A trailing separator adds nothing.
        {"\\\\Preset\\", {"\\\\", "Preset"}},
        // The root prefix counts only at the start; elsewhere it is an empty segment.
        {"Preset\\\\Gain1", {"Preset", "", "Gain1"}},
        {"SV\\Level\\%", {"SV", "Level", "%"}},
        {"..\\..", {"..", ".."}},
        {"\\Preset", {"", "Preset"}},
        {"", {}},
        {"\\\\\\", {"\\\\", ""}},
        {"\\\\\\\\x", {"\\\\", "", "", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentsOf(c.path), c.segments) << c.path;
}

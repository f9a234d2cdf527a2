/*
 * Checks how text written to an ObjectOutput reaches the current output handler. Text collects in
 * the stream until a flush, which passes it on with the category and number given at construction.
 * The default handler adds a prefix and a newline and writes to standard output. The handler is
 * set apart from any stream, so a test that swaps it has to put the previous one back.
 */
#include "values/ObjectOutput.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaStringIStream.h"
#include "values/OxaStringOStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

namespace {

std::string printed(std::int32_t category, std::uint32_t number, const std::string& text)
{
    testing::internal::CaptureStdout();
    getObjectOutputHandler()->print(category, number, text);
    return testing::internal::GetCapturedStdout();
}

struct Line
{
    std::int32_t category;
    std::uint32_t number;
    std::string text;
};

class RecordingHandler : public ObjectOutputHandler
{
public:
    void print(std::int32_t category, std::uint32_t number, const std::string& text) override
    {
        lines.push_back({category, number, text});
    }
    std::vector<Line> lines;
};

} // namespace

TEST(ObjectOutputHandler, PrefixesByCategory)
{
    // Categories 0 to 3 show the number after a prefix padded to six characters, 4 to 6 leave it
    // out, and the values outside that range print nothing.
    struct Case
    {
        std::int32_t category;
        std::string expected;
    } cases[] = {
        {0, "Object7 : hello\n"},
        {1, "SV    7 : hello\n"},
        {2, "CC    7 : hello\n"},
        {3, "DSP   7 : hello\n"},
        {4, "XML : hello\n"},
        {5, "Lua : hello\n"},
        {6, "App : hello\n"},
        {9, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.category, 7, "hello"), c.expected) << c.category;
    // The largest 32-bit number must not appear as -1.
    EXPECT_EQ(printed(0, 4294967295u, "x"), "Object4294967295 : x\n");
}

TEST(ObjectOutput, FlushDeliversLineToDefaultHandler)
{
    ObjectOutput out(0, 12);
    testing::internal::CaptureStdout();
    out << "Deleting da" << std::endl;
    out << std::flush; // nothing written: an empty text still goes out
    // std::endl adds a newline to the text before it flushes and the handler adds its own, so the
    // first delivery ends in two.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Object12 : Deleting da\n\nObject12 : \n");
}

TEST(ObjectOutput, EachFlushDeliversCollectedTextOnce)
{
    RecordingHandler recorder;
    ObjectOutputHandler* previous = setObjectOutputHandler(&recorder);
    {
        ObjectOutput out(3, 40);
        out << "gain " << 5;
        EXPECT_TRUE(recorder.lines.empty());
        out << std::endl;
        out << "second" << std::flush;
        // Goes to the handler at once, without a stream or a flush.
        objectOutput(4, 0, "direct");
    }
    // The stream is destroyed by now, so an extra delivery from its destructor would have reached
    // the recorder and raised the count above three.
    setObjectOutputHandler(previous);
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_EQ(recorder.lines[0].category, 3);
    EXPECT_EQ(recorder.lines[0].number, 40u);
    EXPECT_EQ(recorder.lines[0].text, "gain 5\n");
    EXPECT_EQ(recorder.lines[1].text, "second");
    EXPECT_EQ(recorder.lines[2].category, 4);
    EXPECT_EQ(recorder.lines[2].text, "direct");
    EXPECT_EQ(getObjectOutputHandler(), previous);
}

TEST(OxaStringStreams, ReadAndBuildText)
{
    OxaStringIStream in("12 ab");
    int n = 0;
    std::string word;
    in >> n >> word;
    EXPECT_EQ(n, 12);
    EXPECT_EQ(word, "ab");
    OxaStringOStream out;
    out << "v=" << 3;
    EXPECT_EQ(out.str(), "v=3");
}

// The presets connection's reply lines gathered into whole replies.

#include "presets/PresetReplyBuffer.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

namespace {

// Feeds reply lines to a buffer one at a time and checks the outcome of each append. A value that
// is still open gives Pending, a closed one gives Complete, and take() then hands over the joined
// lines. The second test gives the buffer a bound of 10 bytes and checks what happens above it.
TEST(PresetReplyBufferTest, AReplyEndsAtTheLineEndThatClosesItsValue)
{
    const struct
    {
        QByteArrayList lines;
        // What the last line gives; every line before it is pending.
        PresetReplyBuffer::Outcome last;
    } cases[] = {
        {{R"({"id":"a","result":{}})"}, PresetReplyBuffer::Complete},
        {{R"({"id":"a","res)", R"(ult":[1,)", R"(2]})"}, PresetReplyBuffer::Complete},
        // Brackets and quotes inside strings do not count.
        {{R"({"id":"{[\")", R"(]}\""})"}, PresetReplyBuffer::Complete},
        {{R"({"id":"}])"}, PresetReplyBuffer::Pending},
        {{R"({"id":"a\\")"}, PresetReplyBuffer::Pending},
        // Whatever is not an open value is the parser's to judge.
        {{"error could not connect as someone"}, PresetReplyBuffer::Complete},
        {{""}, PresetReplyBuffer::Complete},
        {{"{}{"}, PresetReplyBuffer::Complete},
        {{R"({"id":])"}, PresetReplyBuffer::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join("|").toStdString());
        PresetReplyBuffer buffer(1024);
        // Stops one short of the end, so a case with a single line skips this loop.
        for (int i = 0; i + 1 < c.lines.size(); ++i)
            EXPECT_EQ(buffer.append(c.lines[i]), PresetReplyBuffer::Pending);
        EXPECT_EQ(buffer.append(c.lines.last()), c.last);
        if (c.last == PresetReplyBuffer::Complete) {
            EXPECT_EQ(buffer.take(), c.lines.join(QByteArray()));
            // A second reply in the same buffer shows that take() left nothing of the first
            // behind.
            EXPECT_EQ(buffer.append("[1]"), PresetReplyBuffer::Complete);
            EXPECT_EQ(buffer.take(), "[1]");
        }
    }
}

TEST(PresetReplyBufferTest, AReplyOverTheBoundIsDroppedAndTheNextOneStartsAfresh)
{
    PresetReplyBuffer buffer(10);
    EXPECT_EQ(buffer.append(R"({"a":)"), PresetReplyBuffer::Pending);
    // 5 bytes are held and 7 more come, which makes 12 against a bound of 10.
    EXPECT_EQ(buffer.append(R"("bcde"})"), PresetReplyBuffer::TooLong);
    EXPECT_EQ(buffer.append(R"({"b":)"), PresetReplyBuffer::Pending);
    // 5 and 5 make exactly 10, so the bound itself is still allowed.
    EXPECT_EQ(buffer.append(R"("bc"})"), PresetReplyBuffer::Complete);
    EXPECT_EQ(buffer.take(), R"({"b":"bc"})");
    EXPECT_EQ(buffer.append("[123456789"), PresetReplyBuffer::Pending);
    // The bracket closes the value, but as the 11th byte it is over the bound, and that decides.
    EXPECT_EQ(buffer.append("]"), PresetReplyBuffer::TooLong);
}

} // namespace

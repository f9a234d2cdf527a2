// An FTP control connection's bytes cut into replies, within their bounds.

#include "tuningfiles/FtpReplyReader.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every reply the bytes give, as "code:text", cut into two arrivals at cut;
// "overflow" ends the list when the reader reports one.
QStringList readAll(FtpReplyReader& reader, const QByteArray& bytes, int cut)
{
    QStringList replies;
    // Cut 0 and a cut at the full length make one part empty, so an empty arrival is covered too.
    for (const QByteArray& part : {bytes.left(cut), bytes.mid(cut)}) {
        reader.append(part);
        FtpReplyReader::Reply reply;
        for (;;) {
            const FtpReplyReader::Outcome outcome = reader.next(reply);
            if (outcome == FtpReplyReader::NoReply)
                break;
            // Stops at once: the reader repeats an overflow until it is cleared, so asking on
            // would not end.
            if (outcome == FtpReplyReader::Overflow)
                return replies << "overflow";
            replies << QString::number(reply.code) + ":" + reply.text;
        }
    }
    return replies;
}

TEST(FtpReplyReaderTest, RepliesComeWholeWhereverTheBytesAreCut)
{
    // A reply opens with its code and a hyphen and ends at the same code and a space. "220-to the"
    // loses its prefix inside the reply, "noise" outside one is dropped, and "150 partial" never
    // comes out because its line has no end.
    const QByteArray bytes = "220-Welcome\r\n"
                             "banner line\r\n"
                             "220-to the\r\n"
                             "220 peer\r\n"
                             "noise\n"
                             "331 Password\r\n"
                             "230-Logged in\n"
                             "230 Done\n"
                             "150 partial";
    for (int cut = 0; cut <= bytes.size(); ++cut) {
        FtpReplyReader reader(64, 1024);
        EXPECT_EQ(readAll(reader, bytes, cut),
                  QStringList({"220:Welcome\nbanner line\nto the\npeer", "331:Password", "230:Logged in\nDone"}))
            << cut;
    }
}

TEST(FtpReplyReaderTest, ALineOrAReplyOverItsBoundIsAnOverflowUntilCleared)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList replies;
    } cases[] = {
        // Lines of 10 bytes (line ends excluded); replies of 20.
        {"longest line", "200 456789\r\n", {"200:456789"}},
        {"longer line", "200 4567890\r\n", {"overflow"}},
        {"longer line unended", "200 4567890", {"overflow"}},
        {"longest reply", "200-456789\r\n200 456789\r\n", {"200:456789\n456789"}},
        {"longer reply", "200 ok\r\n200-456789\r\n200-456789\r\n200 end\r\n", {"200:ok", "overflow"}},
    };
    // "200 456789" is exactly 10 bytes. Twice that is 20, the longest reply; another 7 for "200
    // end" goes over.
    for (const auto& c : cases) {
        FtpReplyReader reader(10, 20);
        EXPECT_EQ(readAll(reader, c.bytes, c.bytes.size()), c.replies) << c.name;
        if (c.replies.last() != "overflow")
            continue;
        EXPECT_EQ(readAll(reader, "200 after\r\n", 0), QStringList({"overflow"})) << c.name;
        // Clearing also drops the bytes held, so "200:after" comes out alone.
        reader.clear();
        EXPECT_EQ(readAll(reader, "200 after\r\n", 0), QStringList({"200:after"})) << c.name;
    }
}

} // namespace

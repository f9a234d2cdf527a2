// Request lines as the console reads them, and the fields that would break a
// line refused whole and logged without their value.

#include "link/RequestLine.h"
#include "appsupport/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

// The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
QByteArray built(const DataFromDevice& request)
{
    QByteArray line;
    EXPECT_TRUE(RequestLine::build(request, line));
    return line;
}

TEST(RequestLineTest, RecordsBecomeConsoleLines)
{
    const struct
    {
        DataFromDevice request;
        const char* line;
    } cases[] = {
        {{"Meters123", "Channel_1_Level", "%", "", "sub"},
         R"(sub "\\Preset\Meters123\SV\Channel_1_Level\%")"
         "\n"},
        {{"NPO", "Node\\SV\\DeviceName", "", "", "get"},
         R"(get "\\Node\SV\DeviceName\")"
         "\n"},
        {{"ZoneGains", "Channel_1_Mute", "", "On", "set"},
         R"(set "\\Preset\ZoneGains\SV\Channel_1_Mute\" "On")"
         "\n"},
        {{"Gain1", "Level", "%", "37.5", "set"},
         R"(set "\\Preset\Gain1\SV\Level\%" "37.5")"
         "\n"},
        // The caller quoted the value itself.
        {{"NPO", "Node\\Config\\SV\\Command", "", "\"{`id`:`1`}\"", "set"},
         R"(set "\\Node\Config\SV\Command\" "{`id`:`1`}")"
         "\n"},
        {{"Out", "Name", "", "Caf\u00e9 \\ 'x'", "set"},
         "set \"\\\\Preset\\Out\\SV\\Name\\\" \"Caf\xc3\xa9 \\ 'x'\"\n"},
        // Only "%" selects a form.
        {{"Gain1", "Level", "$", "", "get"},
         R"(get "\\Preset\Gain1\SV\Level\")"
         "\n"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(built(row.request), QByteArray(row.line)) << row.line;
}

// An empty name is refused without a log message, unlike the fields that would break a line.
TEST(RequestLineTest, AnEmptyNameSendsNothingAndSaysNothing)
{
    KstTest::MessageRecorder log;
    // Filled beforehand to show that a refusal empties the line, so a caller cannot send what was
    // left in it.
    QByteArray line = "left over";
    EXPECT_FALSE(RequestLine::build({"", "Level", "", "", "get"}, line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(RequestLine::build({"Gain1", "", "", "", "get"}, line));
    EXPECT_TRUE(log.messages().isEmpty());
}

// The console reads up to a quote or a line end, so either one inside a field would cut it short,
// and what follows a line feed would be read as a request of its own.
TEST(RequestLineTest, FieldsThatWouldBreakTheLineAreRefused)
{
    // Part of the value in every row, also where another field is at fault, so the log check below
    // covers each kind of refusal.
    const QString secret = QStringLiteral("Secret42");
    const struct
    {
        const char* what;
        DataFromDevice request;
    } cases[] = {
        {"quote in the value", {"Out", "Name", "", secret + "\" extra", "set"}},
        {"LF in the value", {"Out", "Name", "", secret + "\nset \"\\\\Node\\SV\\X\" \"1\"", "set"}},
        {"CR in the value", {"Out", "Name", "", secret + "\r", "set"}},
        {"NUL in the value", {"Out", "Name", "", secret + QChar(0) + "x", "set"}},
        {"quote inside a quoted value", {"Out", "Name", "", "\"" + secret + "\"\"", "set"}},
        {"quoted value with a line end", {"Out", "Name", "", "\"" + secret + "\n\"", "set"}},
        {"a lone opening quote", {"Out", "Name", "", "\"" + secret, "set"}},
        {"quote in the object", {"Out\"", "Name", "", secret, "set"}},
        {"LF in the state variable", {"Out", "Na\nme", "", secret, "set"}},
        {"line over the limit", {"Out", "Name", "", secret + QString(RequestLine::MaxLineBytes, 'x'), "set"}},
    };
    for (const auto& row : cases) {
        KstTest::MessageRecorder log;
        QByteArray line;
        EXPECT_FALSE(RequestLine::build(row.request, line)) << row.what;
        EXPECT_TRUE(line.isEmpty()) << row.what;
        // Exactly one message: the refusal is reported, but without the value.
        EXPECT_EQ(log.messages().size(), 1) << row.what;
        EXPECT_FALSE(log.contains(secret)) << row.what;
    }
}

// Spaces, backslashes and backquotes pass unchanged within the quotes; a quote, LF, CR or NUL has
// the login refused.
TEST(RequestLineTest, TheLoginLineRefusesAPasswordThatWouldBreakIt)
{
    QByteArray line;
    ASSERT_TRUE(RequestLine::login("user", "pass word \\ `", line));
    EXPECT_EQ(line, QByteArray("connect user \"pass word \\ `\"\n"));
    for (const QString& password : {QStringLiteral("Zq9\"ss"), QStringLiteral("Zq9\nss"), QStringLiteral("Zq9\rss"),
                                    QStringLiteral("Zq9") + QChar(0)}) {
        KstTest::MessageRecorder log;
        EXPECT_FALSE(RequestLine::login("user", password, line));
        // The first refusal finds the accepted login still in the line and has to clear it.
        EXPECT_TRUE(line.isEmpty());
        EXPECT_EQ(log.messages().size(), 1);
        EXPECT_FALSE(log.contains(QStringLiteral("Zq9")));
    }
}

// The limit applies to each line without its line end. Two lines of exactly MaxLineBytes pass
// although together they exceed it, while one byte more in any line refuses the whole message,
// also in a last line that has no line end.
TEST(RequestLineTest, ReadyMadeMessagesAreMeasuredLineByLine)
{
    const QByteArray longest(RequestLine::MaxLineBytes, 'x');
    EXPECT_TRUE(RequestLine::fits(longest + "\n" + longest + "\n"));
    EXPECT_TRUE(RequestLine::fits(QByteArray()));
    EXPECT_FALSE(RequestLine::fits("get \"a\"\n" + longest + "y\n"));
    EXPECT_FALSE(RequestLine::fits(longest + "y"));
}

} // namespace

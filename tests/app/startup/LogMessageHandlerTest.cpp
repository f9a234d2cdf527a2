// The log's line format, one writer at a time, and a fatal message's end.

#include "startup/LogMessageHandler.h"
#include "appsupport/ClientTest.h"
#include "link/TCPAdaptor.h"
#include "support/PrivateMount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Calls logMessageHandler with hand-made message contexts and reads back what it wrote. The log
// file is one setting shared by the whole process, so the fixture points it into the sandbox
// before each test and takes it away again afterwards. The tests then compare the written lines,
// or look at standard error or the thrown exception when no line is to reach the file. Only the
// last test goes through Qt's own logging, by installing the handler for a real link's messages.
class LogMessageHandlerTest : public KstTest::ClientTest
{
protected:
    LogMessageHandlerTest() { setLogFile(path); }
    ~LogMessageHandlerTest() override { setLogFile(QString()); }

    QStringList lines() const
    {
        QFile file(path);
        // A log that was never made reads as no lines, which the fatal message's test relies on.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList all = QString::fromUtf8(file.readAll()).split('\n');
        // Each line ends in a newline, so the split leaves an empty last piece: "a\nb\n" gives
        // "a", "b" and "", and two lines remain.
        all.removeLast();
        return all;
    }

    const QString path = sandbox.root() + "/ui.log";
};

TEST_F(LogMessageHandlerTest, EachMessageIsOneLineOfTimeLevelPlaceAndText)
{
    // The level is padded to eight columns, the file loses its folders, and a void function loses
    // its return type and its scopes, while int qMain keeps its type. The :: inside an argument
    // list stays, and %1 in a message must come through unfilled.
    const struct
    {
        QtMsgType type;
        const char* file;
        const char* function;
        int line;
        const char* message;
        const char* expected;
    } cases[] = {
        {QtDebugMsg, "/src/app/link/TCPAdaptor.cpp", "void TCPAdaptor::doConnect()", 57, "connecting",
         "Debug   [TCPAdaptor.cpp: doConnect(): 57] connecting"},
        {QtWarningMsg, "startup/QMain.cpp", "int qMain(int, char**)", 3, "w",
         "Warning [QMain.cpp: int qMain(int, char**): 3] w"},
        {QtCriticalMsg, "a.cpp", "void A::B::c(std::string)", 1, "c", "Error   [a.cpp: c(std::string): 1] c"},
        {QtInfoMsg, "b.cpp", "f", 2, "i %1 %2", "Info    [b.cpp: f: 2] i %1 %2"},
        {QtInfoMsg, nullptr, nullptr, 0, "none", "Info    [: : 0] none"},
    };
    for (const auto& row : cases) {
        // Starts every row without a file, so the single line found below is the row's own.
        QFile::remove(path);
        logMessageHandler(row.type, QMessageLogContext(row.file, row.line, row.function, "default"),
                          QString::fromUtf8(row.message));
        const QStringList written = lines();
        ASSERT_EQ(written.size(), 1) << row.expected;
        // The time differs on every run, so only its shape is checked and the rest is captured for
        // an exact comparison.
        const QRegularExpression pattern("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: (.*)$");
        const QRegularExpressionMatch match = pattern.match(written.first());
        ASSERT_TRUE(match.hasMatch()) << written.first().toStdString();
        EXPECT_EQ(match.captured(1).toStdString(), row.expected);
    }
}

// A log that cannot take a line: it goes to standard error instead of nowhere.
TEST_F(LogMessageHandlerTest, ALineTheLogCannotTakeGoesToStandardError)
{
    // Standard error is captured around the one call only, so the text returned belongs to that
    // message.
    const auto logged = [](const QString& file, const char* message) {
        setLogFile(file);
        testing::internal::CaptureStderr();
        logMessageHandler(QtWarningMsg, QMessageLogContext("a.cpp", 1, "f", "default"), QString::fromUtf8(message));
        return testing::internal::GetCapturedStderr();
    };
    // A folder where the log's folder should be is a file.
    QFile blocker(sandbox.root() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(logged(blocker.fileName() + "/ui.log", "no folder").find("Warning [a.cpp: f: 1] no folder\n"),
              std::string::npos);

    const QString diskFolder = sandbox.root() + "/small-disk";
    ASSERT_TRUE(QDir().mkpath(diskFolder));
    const KstTest::PrivateMount disk = KstTest::PrivateMount::smallDisk(diskFolder.toStdString(), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk: " << disk.failure();
    // Nothing may stay free: a line this short would still fit in the smallest remainder of the 64
    // KiB disk.
    ASSERT_TRUE(KstTest::PrivateMount::fill(diskFolder.toStdString(), 0));
    EXPECT_NE(logged(diskFolder + "/ui.log", "full disk").find("Warning [a.cpp: f: 1] full disk\n"),
              std::string::npos);
}

TEST_F(LogMessageHandlerTest, LinesFromManyThreadsNeverMix)
{
    constexpr int Threads = 4;
    constexpr int Messages = 200;
    const QString text(300, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        // t is copied because the loop goes on changing it; text can be shared, as it outlives the
        // joined threads.
        writers.emplace_back([&text, t] {
            for (int i = 0; i < Messages; ++i)
                logMessageHandler(QtDebugMsg, QMessageLogContext("w.cpp", t, "run", "default"), text);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    const QStringList written = lines();
    ASSERT_EQ(written.size(), Threads * Messages);
    // A line cut short would miss the full run of 300 letters at its end, and two run together
    // would hold a second bracket.
    for (const QString& line : written)
        ASSERT_TRUE(line.endsWith("] " + text) && line.count('[') == 1) << line.toStdString();
}

TEST_F(LogMessageHandlerTest, AFatalMessageIsThrownNotWritten)
{
    try {
        logMessageHandler(QtFatalMsg, QMessageLogContext("f.cpp", 1, "f", "default"), QStringLiteral("the end"));
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the end");
    }
    // The exception carries the bare text, without time or place, and the log must have gained
    // nothing.
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(LogMessageHandlerTest, TheLinksMessagesNameTheirFunction)
{
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    {
        // The inner scope destroys the link while the handler is still installed, so that its
        // farewell message is logged too.
        TCPAdaptor link;
        link.doConnect();
    }
    qInstallMessageHandler(previous);
    const QStringList connecting = lines().filter(QStringLiteral("TCP Adaptor: connecting... to"));
    ASSERT_EQ(connecting.size(), 1) << lines().join('\n').toStdString();
    // The line number is left open, so that edits to TCPAdaptor.cpp do not break the test.
    EXPECT_TRUE(connecting.first().contains(QRegularExpression("Debug   \\[TCPAdaptor.cpp: doConnect\\(\\): \\d+\\] ")))
        << connecting.first().toStdString();
    EXPECT_EQ(lines().filter(QStringLiteral("TCPAdaptor destroyed.")).size(), 1);
}

} // namespace

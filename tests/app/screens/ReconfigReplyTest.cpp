// The "Reconfig" request against a scripted console: what goes out, how
// long the application stays busy, and the replies and silences a real
// processor gives only rarely.

#include "ScreensTestSupport.h"

#include "link/RequestLine.h"

#include <QJsonArray>

namespace {

using KstTest::runEvents;
using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

// The "done":false member marks a reply as interim. Its result is progress to show, and the
// request stays open.
const QByteArray InterimOne = R"({"done":false,"error":null,"id":"builder config reconfig","result":"Building"})";
// A result may be a number too, and it is then shown as the text "0.5".
const QByteArray InterimTwo = R"({"done":false,"error":null,"id":"builder config reconfig","result":0.5})";
// The final reply has no "done" member at all, so a missing one has to count as finished.
const QByteArray FinalReply = R"({"error":null,"id":"builder config reconfig","result":"- Reconfig Complete"})";

// Fixture for the request alone, without the home screen's model. Three spies tell the endings
// apart: a refusal, a timeout, and a plain end that only changes the busy state.
class ReconfigReplyTest : public KstTest::AppLinkTest
{
protected:
    void SetUp() override
    {
        // The templates come first because the default configuration is built from them.
        ASSERT_TRUE(reconfigurator.loadTemplates());
        reconfigurator.loadDefaultConfig(config);
    }

    // Logs in, applies, and takes the request line at the console.
    void applyAndReceive()
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The login has to
        // come before the apply, which is otherwise refused at once.
        ASSERT_TRUE(loginToScripted(server));
        reconfigurator.applyPendingChanges(config);
        QByteArray line;
        ASSERT_TRUE(server.waitForLine(line));
        ASSERT_EQ(line + '\n', Reconfigurator::reconfigCommand(config.value(".builderConfig").toObject()).toUtf8());
        // Busy begins with the request and not with a first reply, and it also holds the
        // application open.
        EXPECT_TRUE(reconfigurator.busy());
        EXPECT_TRUE(view.appBusyPreventClose());
    }

    // The next line the console receives is the marker: nothing went out before it.
    void expectNothingSentBefore(const QByteArray& marker)
    {
        // The marker takes the same link as a request would, and the link keeps the order, so the
        // test need not wait some length of time for silence.
        emit appLink()->sendMessage(marker + '\n');
        QByteArray line;
        ASSERT_TRUE(server.waitForLine(line));
        EXPECT_EQ(line, marker);
    }

    ScriptedConsoleServer server;
    Reconfigurator reconfigurator;
    QJsonObject config;
    QSignalSpy busy{&reconfigurator, &Reconfigurator::busyChanged};
    QSignalSpy failed{&reconfigurator, &Reconfigurator::reconfigFailed};
    QSignalSpy timedOut{&reconfigurator, &Reconfigurator::reconfigTimedOut};
};

TEST_F(ReconfigReplyTest, InterimRepliesKeepTheApplicationBusyAndTheFinalOneEndsIt)
{
    QSignalSpy texts(&reconfigurator, &Reconfigurator::busyTextChanged);
    applyAndReceive();
    server.send(InterimOne + '\n');
    ASSERT_TRUE(waitUntil([&] { return reconfigurator.busyText() == QStringLiteral("Building"); }));
    server.send(InterimTwo + '\n');
    ASSERT_TRUE(waitUntil([&] { return reconfigurator.busyText() == QStringLiteral("0.5"); }));
    EXPECT_TRUE(reconfigurator.busy());
    EXPECT_TRUE(view.appBusyPreventClose());

    server.send(FinalReply + '\n');
    ASSERT_TRUE(waitUntil([&] { return !reconfigurator.busy(); }));
    EXPECT_FALSE(view.appBusyPreventClose());
    EXPECT_EQ(reconfigurator.busyText(), QString());
    // One change to busy and one back. The interim replies alter the text but must not signal busy
    // again.
    EXPECT_EQ(busy.size(), 2);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(timedOut.isEmpty());
}

TEST_F(ReconfigReplyTest, ARefusalEndsTheBusyStateWithTheProcessorsText)
{
    applyAndReceive();
    server.send(R"({"error":"Builder refused - failed in runConfig","id":"builder config reconfig","result":null})"
                "\n");
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    // The processor's text is passed on word for word, including the part before the dash.
    EXPECT_EQ(failed.first().at(0).toString(), QStringLiteral("Builder refused - failed in runConfig"));
    EXPECT_FALSE(reconfigurator.busy());
}

TEST_F(ReconfigReplyTest, AnEmptyErrorTextIsSuccess)
{
    applyAndReceive();
    // An empty error string counts like a null one: only a text that says something makes a
    // refusal.
    server.send(R"({"error":"","id":"builder config reconfig","result":"done"})"
                "\n");
    ASSERT_TRUE(waitUntil([&] { return !reconfigurator.busy(); }));
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(ReconfigReplyTest, WithoutAFinalReplyTheBusyStateEndsWithTheBanner)
{
    // Shortened so the test does not sit out the normal waiting time, and set before the apply
    // that starts the wait.
    reconfigurator.setReplyTimeout(300);
    applyAndReceive();
    // An interim reply shows that the processor is alive but does not finish the request, so the
    // timeout must still come.
    server.send(InterimOne + '\n');
    ASSERT_TRUE(waitUntil([&] { return !timedOut.isEmpty(); }));
    EXPECT_EQ(timedOut.first().at(0).toString(), QStringLiteral("The processor did not finish the reconfiguration."));
    EXPECT_FALSE(reconfigurator.busy());
    EXPECT_FALSE(view.appBusyPreventClose());

    // A reply after the banner changes nothing more.
    server.send(R"({"error":"late","id":"builder config reconfig","result":null})"
                "\n");
    expectNothingSentBefore("marker");
    // The marker only proves what went to the console. The late reply travels the other way and
    // needs some event handling before its lack of effect can be checked.
    runEvents(50);
    EXPECT_TRUE(failed.isEmpty());
    // Still the two changes from the request and the timeout, so the late reply neither restarted
    // nor ended anything.
    EXPECT_EQ(busy.size(), 2);
}

TEST_F(ReconfigReplyTest, ALostLinkEndsTheBusyState)
{
    applyAndReceive();
    server.close();
    // A lost link ends the wait without a reply, and it is reported neither as a refusal nor as a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return !reconfigurator.busy(); }));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(timedOut.isEmpty());
}

TEST_F(ReconfigReplyTest, ABuilderConfigOverTheLineLimitIsNotSent)
{
    ASSERT_TRUE(loginToScripted(server));
    QJsonObject builderConfig = config.value(".builderConfig").toObject();
    // The padding alone is as long as the limit allows, so the request built around it is certain
    // to exceed it.
    builderConfig.insert("Padding", QString(RequestLine::MaxLineBytes, QLatin1Char('x')));
    config.insert(".builderConfig", builderConfig);
    reconfigurator.applyPendingChanges(config);
    // Checked without waiting, because the refusal is signalled while applyPendingChanges() is
    // still running.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(0).toString(), Reconfigurator::TooLargeText);
    EXPECT_FALSE(reconfigurator.busy());
    // The length is judged before the busy state begins, so busy must not flicker on and off for a
    // request that stays here.
    EXPECT_TRUE(busy.isEmpty());
    expectNothingSentBefore("marker");
}

TEST_F(ReconfigReplyTest, WithoutALoginNothingIsSent)
{
    // No login was made, so the call fails at once with a text of its own and leaves the busy
    // state alone.
    reconfigurator.applyPendingChanges(config);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(0).toString(), Reconfigurator::NotConnectedText);
    EXPECT_FALSE(reconfigurator.busy());
}

} // namespace

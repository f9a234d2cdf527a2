// Copy and paste of a block's settings over the command channel: the request
// texts, the replies as the result control announces them, and a real copy
// and paste between two output EQs of the processor model.

#include "ScreensTestSupport.h"

#include "appsupport/MessageRecorder.h"
#include "link/RequestLine.h"
#include "screens/EditModeCopyPaste.h"

namespace {

using KstTest::MessageRecorder;
using KstTest::runEvents;
using KstTest::SharedModelHost;
using KstTest::sentLines;
using KstTest::waitUntil;

// A reply of the processor as the result control announces it: back quotes for quotes.
QString announced(const QByteArray& json)
{
    // A plain swap, so {"id":1} becomes {`id`:1}. It suits only JSON whose texts hold no back
    // quotes of their own; the test with a quoted name uses writeJsonText() instead.
    return QString::fromUtf8(json).replace(QLatin1Char('"'), QLatin1Char('`'));
}

// The error and result go in as raw JSON, so callers pass null, an object or a text with its
// quotes. The id is put between quotes here and is not escaped.
QByteArray replyWithId(const QString& id, const QByteArray& error, const QByteArray& result)
{
    return R"({"error":)" + error + R"(,"id":")" + id.toUtf8() + R"(","result":)" + result + "}";
}

// Makes the id from UUID and suffix alone, without the number a copy request adds. It therefore
// fits paste replies, and copy replies that must not be accepted.
QByteArray replyFor(const QString& suffix, const QByteArray& error, const QByteArray& result,
                    const QString& uuid = EditModeCopyPaste::clientUuid())
{
    return replyWithId(uuid + "_" + suffix, error, result);
}

// Runs the copy and paste object without a processor: requests are read from the link's
// sendMessage signal, and replies are handed straight to onCopyResultChanged(). A copy has to be
// answered with the id from awaitedCopyId() before its settings can be pasted.
class EditModeCopyPasteTest : public KstTest::AppLinkTest
{
protected:
    // The controls' subscriptions are not what these tests look at.
    void SetUp() override { linkLines.clear(); }

    QByteArrayList linesSoFar() const { return sentLines(linkLines); }
    // The first "set" line sent, waiting for it.
    QByteArray awaitSetLine() const
    {
        QByteArray found;
        waitUntil([&] {
            for (const QByteArray& line : linesSoFar()) {
                if (line.startsWith("set "))
                    found = line;
            }
            return !found.isEmpty();
        });
        // Empty if the wait ran out; the caller's check of the line's start then fails.
        return found;
    }

    // Declared before copyPaste, so it also records what is sent while that object is built. The
    // two spies after copyPaste need it to exist first.
    QSignalSpy linkLines{appLink(), &TCPAdaptor::sendMessage};
    EditModeCopyPaste copyPaste;
    QSignalSpy copies{&copyPaste, &EditModeCopyPaste::copyChanged};
    QSignalSpy pastes{&copyPaste, &EditModeCopyPaste::pasteChanged};
};

TEST_F(EditModeCopyPasteTest, ACopyRequestIsOneBackQuotedObjectOfThisClient)
{
    const QString uuid = EditModeCopyPaste::clientUuid();
    // A UUID has 36 characters with its hyphens, and the two braces make 38.
    EXPECT_EQ(uuid.size(), 38);
    EXPECT_TRUE(uuid.startsWith('{') && uuid.endsWith('}'));
    // The UUID must stay the same from call to call, because replies are recognised by it.
    EXPECT_EQ(EditModeCopyPaste::clientUuid(), uuid);

    Json::Value params(Json::arrayValue);
    params.append("Preset");
    params.append("PEQOut1");
    const QString text = EditModeCopyPaste::createCommandJSON("CopyObjectSVs", EditModeCopyPaste::CopySuffix, params);
    EXPECT_TRUE(text.startsWith("{`id`:`{")) << text.toStdString();
    // The request travels inside a double-quoted value of a set line, so it may hold no double
    // quotes itself.
    EXPECT_FALSE(text.contains('"'));
    Json::Value request;
    ASSERT_TRUE(parseJsonText(text.toStdString(), request, true));
    EXPECT_EQ(request["id"].asString(), (uuid + "_appID_EditCopy").toStdString());
    EXPECT_EQ(request["method"].asString(), "CopyObjectSVs");
    EXPECT_EQ(request["params"], params);

    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    EXPECT_EQ(copyPaste.copiedPO(), QStringLiteral("PEQ"));
    EXPECT_EQ(copyPaste.copiedPOClassName(), QStringLiteral("zelMoraPEQ"));
    // The request's own id: the UUID, "_appID_EditCopy_" and its number.
    const QString id = copyPaste.awaitedCopyId();
    EXPECT_TRUE(id.startsWith(uuid + "_appID_EditCopy_")) << id.toStdString();
    // Cutting the UUID and the underscore, 39 characters, leaves the suffix with its number.
    // createCommandJSON() puts the UUID in front again, which gives the exact text that was sent.
    const QString sent = EditModeCopyPaste::createCommandJSON("CopyObjectSVs", id.mid(uuid.size() + 1), params);
    ASSERT_TRUE(waitUntil([this] { return linesSoFar().size() >= 2; }));
    // The Result is subscribed to before the Command is set, so the subscription is in place when
    // the reply comes.
    EXPECT_EQ(linesSoFar(), QByteArrayList({"asyncget \"\\\\Node\\Config\\SV\\Result\\\"\n",
                                            "set \"\\\\Node\\Config\\SV\\Command\\\" \"" + sent.toUtf8() + "\"\n"}));
}

TEST_F(EditModeCopyPasteTest, ASettingWithABackQuoteStillPastesAsOneObject)
{
    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    // As the processor writes it into the Result.
    Json::Value reply(Json::objectValue);
    // A default Json::Value is null, which here means no error.
    reply["error"] = Json::Value();
    reply["id"] = copyPaste.awaitedCopyId().toStdString();
    // The name holds both kinds of quote, since the back quote also serves as the delimiter on the
    // wire.
    reply["result"]["Name"] = "a `quoted` \"name\"";
    reply["result"]["Gain"] = "-3dB";
    std::string text;
    writeJsonText(reply, text, true);
    copyPaste.onCopyResultChanged(QString::fromStdString(text));
    ASSERT_TRUE(copyPaste.copy());
    linkLines.clear();
    copyPaste.pastePO("PEQOut2", "PEQ");
    const QByteArray set = awaitSetLine();
    const QByteArray prefix = "set \"\\\\Node\\Config\\SV\\Command\\\" \"";
    ASSERT_TRUE(set.startsWith(prefix)) << set.toStdString();
    // Takes off the prefix and the last 2 bytes, the closing quote and the newline, which leaves
    // the request alone.
    const QByteArray value = set.mid(prefix.size(), set.size() - prefix.size() - 2);
    EXPECT_FALSE(value.contains('"'));
    Json::Value request;
    ASSERT_TRUE(parseJsonText(value.toStdString(), request, true));
    EXPECT_EQ(request["method"].asString(), "PasteObjectSVs");
    // The target block is the second parameter and the copied settings are the third.
    EXPECT_EQ(request["params"][1].asString(), "PEQOut2");
    ASSERT_TRUE(request["params"][2].isObject());
    // Both kinds of quote must come back unchanged after the way through the Result and the paste
    // request.
    EXPECT_EQ(request["params"][2]["Name"].asString(), "a `quoted` \"name\"");
}

TEST_F(EditModeCopyPasteTest, AReplyCutInTwoIsHandledOnceWhole)
{
    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    const QString reply = announced(replyWithId(copyPaste.awaitedCopyId(), "null", R"({"Band_1_Gain":"-4.5dB"})"));
    // The cut falls inside a value, so the first part ends in the minus sign and is no whole JSON
    // on its own.
    const int cut = reply.indexOf("4.5dB");
    copyPaste.onCopyResultChanged(reply.left(cut));
    // Half a reply must neither count as a copy nor be thrown away, as the rest completes it.
    EXPECT_FALSE(copyPaste.copy());
    copyPaste.onCopyResultChanged(reply.mid(cut));
    EXPECT_TRUE(copyPaste.copy());
    // One signal for two announcements: the first part alone announces nothing.
    EXPECT_EQ(copies.size(), 1);
    EXPECT_EQ(copyPaste.copiedSettings(), QByteArray(R"({"Band_1_Gain":"-4.5dB"})"));
}

TEST_F(EditModeCopyPasteTest, RepliesAreMatchedByThisClientsIdAndTheirError)
{
    MessageRecorder messages;
    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    const QByteArray settings = R"({"Band_1_Q":"2"})";
    struct Case
    {
        const char* what;
        QString announcement;
        bool copy;
        bool paste;
    };
    // The order matters, because one object goes through all the cases and its flags stay set. The
    // paste reply in the fifth case sets paste, so the sixth expects it too, while copy stays
    // false until that last case.
    const Case cases[] = {
        {"another client's copy",
         announced(replyFor(EditModeCopyPaste::CopySuffix, "null", settings, "{00000000-0000-0000-0000-000000000000}")),
         false, false},
        {"an error text", announced(replyWithId(copyPaste.awaitedCopyId(), R"("no processing object found")", "null")),
         false, false},
        {"no error member", announced(R"({"id":")" + copyPaste.awaitedCopyId().toUtf8() + R"(","result":{}})"), false,
         false},
        {"text that is no JSON", "{`id`: nonsense}", false, false},
        {"a paste reply while a copy is awaited", announced(replyFor(EditModeCopyPaste::PasteSuffix, "null", "null")),
         false, true},
        {"the copy reply, error empty", announced(replyWithId(copyPaste.awaitedCopyId(), R"("")", settings)), true,
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        copyPaste.onCopyResultChanged(test.announcement);
        EXPECT_EQ(copyPaste.copy(), test.copy);
        EXPECT_EQ(copyPaste.paste(), test.paste);
    }
    // The settings come from the last case, whose empty error text counts as success just like
    // null.
    EXPECT_EQ(copyPaste.copiedSettings(), settings);
    EXPECT_TRUE(messages.contains("Untackled JSON Error"));
}

TEST_F(EditModeCopyPasteTest, OnlyTheReplyToTheLatestCopyRequestIsTaken)
{
    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    const QString first = copyPaste.awaitedCopyId();
    copyPaste.copyPO("Limiter2", "Limiter", "zelMoraLimiter");
    const QString second = copyPaste.awaitedCopyId();
    // The number at the end of the id tells two requests of the same client apart.
    EXPECT_NE(first, second);
    // What the Result may still hold when the second request goes out.
    for (const QString& stale : {first, EditModeCopyPaste::clientUuid() + "_" + EditModeCopyPaste::CopySuffix}) {
        copyPaste.onCopyResultChanged(announced(replyWithId(stale, "null", R"({"Band_1_Gain":"-4.5dB"})")));
        EXPECT_FALSE(copyPaste.copy()) << stale.toStdString();
    }
    // A stale reply must leave no settings either, or a later paste could write an EQ's values
    // into a limiter.
    EXPECT_TRUE(copyPaste.copiedSettings().isEmpty());
    copyPaste.onCopyResultChanged(announced(replyWithId(second, "null", R"({"Threshold":"-6.0dB"})")));
    EXPECT_TRUE(copyPaste.copy());
    EXPECT_EQ(copyPaste.copiedSettings(), QByteArray(R"({"Threshold":"-6.0dB"})"));
    EXPECT_EQ(copyPaste.copiedPO(), QStringLiteral("Limiter"));
}

TEST_F(EditModeCopyPasteTest, NothingIsPastedWithoutAMatchingCopy)
{
    MessageRecorder messages;
    copyPaste.pastePO("PEQOut2", "PEQ");
    EXPECT_TRUE(messages.contains("Mismatch PO Copying"));
    // An empty type is refused as well, as nothing has been copied yet.
    copyPaste.pastePO("PEQOut2", "");
    // Lines may go out after the call returns, so events run for a while before an empty list
    // proves anything.
    runEvents(3 * 100);
    EXPECT_TRUE(linesSoFar().isEmpty());
}

TEST_F(EditModeCopyPasteTest, APasteOverTheLineLimitIsRefusedBeforeSending)
{
    QSignalSpy failed(&copyPaste, &EditModeCopyPaste::pasteFailed);
    copyPaste.copyPO("PEQOut1", "PEQ", "zelMoraPEQ");
    // The padding alone is as long as a whole line may be, so any request around it is over the
    // limit.
    const QByteArray big = R"({"Padding":")" + QByteArray(RequestLine::MaxLineBytes, 'x') + R"("})";
    copyPaste.onCopyResultChanged(announced(replyWithId(copyPaste.awaitedCopyId(), "null", big)));
    ASSERT_TRUE(copyPaste.copy());
    // Waits for both lines of the copy request, so that the clear below removes them and whatever
    // is seen afterwards belongs to the paste.
    ASSERT_TRUE(waitUntil([this] { return linesSoFar().size() >= 2; }));
    linkLines.clear();
    copyPaste.pastePO("PEQOut2", "PEQ");
    // The refusal is reported within the call itself, with no events run in between.
    EXPECT_EQ(failed.size(), 1);
    runEvents(3 * 100);
    EXPECT_TRUE(linesSoFar().isEmpty());
}

// Uses the shared processor model, so requests and replies take the real way over the link. A
// second console sets and reads the values independently of the client under test.
class EditModeCopyPasteHostTest : public KstTest::AppLinkTest
{
protected:
    static void SetUpTestSuite() { SharedModelHost::get(); }

    // A second console's answer to a get of an output EQ's state variable: the value's text.
    static std::string valueOf(KstTest::LoopbackPeer& console, const std::string& object, const std::string& sv)
    {
        console.send("get \"\\\\Preset\\" + object + "\\SV\\" + sv + "\"\r\n");
        const std::string line = console.readLine();
        // Finds the last quote, blank, quote, which stands between address and value, and skips
        // its 3 characters. A line ending in " "2" gives 2 with the closing quote still on it,
        // which does no harm as results are only compared with each other. A line without the
        // separator comes back whole.
        const std::size_t value = line.rfind("\" \"");
        return value == std::string::npos ? line : line.substr(value + 3);
    }
};

TEST_F(EditModeCopyPasteHostTest, AnOutputEqsBandsPasteOntoAnother)
{
    auto console = SharedModelHost::login();
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"Band_2_Gain", "-4.5dB"}, {"Band_3_Frequency", "250Hz"}, {"Band_4_Q", "2"}};
    for (const auto& [sv, value] : changes) {
        console->send("set \"\\\\Preset\\PEQOut1\\SV\\" + sv + "\" \"" + value + "\"\r\n");
        // Takes the reply to the set off the connection, so that the next get reads its own
        // answer.
        console->readLine();
        // The two EQs must differ beforehand, or their being equal after the paste would show
        // nothing.
        ASSERT_NE(valueOf(*console, "PEQOut2", sv), valueOf(*console, "PEQOut1", sv)) << sv;
    }
    ASSERT_TRUE(loginToHost());
    EditModeCopyPaste copyPaste;
    // The same type is given to copy and paste, since a paste onto another type is refused.
    const QString type = QStringLiteral("Output PEQ");
    copyPaste.copyPO("PEQOut1", type, "zelMoraPEQ");
    ASSERT_TRUE(waitUntil([&copyPaste] { return copyPaste.copy(); }));
    EXPECT_TRUE(copyPaste.copiedSettings().contains(R"("Band_2_Gain":)")) << copyPaste.copiedSettings().toStdString();

    copyPaste.pastePO("PEQOut2", type);
    ASSERT_TRUE(waitUntil([&copyPaste] { return copyPaste.paste(); }));
    for (const auto& change : changes)
        EXPECT_EQ(valueOf(*console, "PEQOut2", change.first), valueOf(*console, "PEQOut1", change.first))
            << change.first;
}

} // namespace

// The device's preset slots over the presets screen's own console connection:
// against the model host (list, store, recall, fetch, transfer, rename,
// delete, a refused login) and against a scripted console for the replies a
// real one does not give (split, foreign, broken, sparse) and the failed
// attempts (no greeting, no listener).

#include "presets/DevicePresetModel.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "appsupport/SharedModelHost.h"
#include "common/MoravexCommand.h"
#include "console/Console.h"
#include "console/InProcessClients.h"
#include "link/LinkLimits.h"
#include "presets/PresetProvider.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "users/UserTable.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

void pointAt(quint16 port, const QString& password)
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    settings.setValue(SettingsKeys::CurrentDevicePassword, password);
}

QString nameAt(const DevicePresetModel& model, int row)
{
    return model.data(model.index(row), DevicePresetModel::ModelPresetNameRole).toString();
}

// A model with its busy reports, in order.
struct OpenModel
{
    explicit OpenModel(std::unique_ptr<PresetProvider> provider = nullptr)
        : model(provider ? std::make_unique<DevicePresetModel>(std::move(provider))
                         : std::make_unique<DevicePresetModel>())
        , busy(model.get(), &DevicePresetModel::busy)
        , resets(model.get(), &QAbstractItemModel::modelReset)
        , presets(model.get(), &DevicePresetModel::presetAvailable)
        , asked(model.get(), &DevicePresetModel::passwordRequired)
        , inserted(model.get(), &QAbstractItemModel::rowsInserted)
        , removed(model.get(), &QAbstractItemModel::rowsRemoved)
        , changed(model.get(), &QAbstractItemModel::dataChanged)
    {
    }
    // Waits for the next busy(false, ...) after the ones seen so far.
    bool settled(int seen)
    {
        return waitUntil([this, seen] {
            for (int i = seen; i < busy.size(); ++i) {
                if (!busy.at(i).at(0).toBool())
                    return true;
            }
            return false;
        });
    }
    QStringList busyTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& arguments : busy)
            texts << QString::number(arguments.at(0).toBool()) + ":" + arguments.at(1).toString();
        return texts;
    }

    std::unique_ptr<DevicePresetModel> model;
    QSignalSpy busy;
    QSignalSpy resets;
    QSignalSpy presets;
    QSignalSpy asked;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
};

class DevicePresetHostTest : public KstTest::ClientTest
{
protected:
    DevicePresetHostTest()
    {
        pointAt(SharedModelHost::get().port(), QString::fromStdString(SharedModelHost::user()));
    }
    // A model whose list arrived.
    std::unique_ptr<OpenModel> open()
    {
        auto open = std::make_unique<OpenModel>();
        if (!open->settled(0) || open->model->rowCount() != 100)
            return nullptr;
        return open;
    }
    // The slot's name as the processor lists it after the operation's refill.
    static bool refilled(OpenModel& open, int seen)
    {
        return open.settled(seen) && open.model->rowCount() == 100;
    }
    // The node's preset-name notice, as a second console reads it.
    static std::string presetNameChange(KstTest::LoopbackPeer& console)
    {
        const std::string head = "get \"\\\\Node\\Settings\\SV\\PresetNameChange\" \"";
        console.send("get \\\\Node\\Settings\\SV\\PresetNameChange\r\n");
        const std::string line = console.readLine();
        if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + 2)
            return std::string();
        return line.substr(head.size(), line.size() - head.size() - 2);
    }
};

TEST_F(DevicePresetHostTest, OpeningListsEverySlotInOrder)
{
    std::unique_ptr<OpenModel> open = this->open();
    ASSERT_TRUE(open);
    for (int row = 0; row < 100; ++row)
        ASSERT_EQ(open->model->data(open->model->index(row), DevicePresetModel::ModelPresetIdRole).toInt(), row + 1);
    EXPECT_EQ(open->busyTexts(), QStringList{"0:"});
    EXPECT_EQ(open->model->roleNames().value(257), "ModelPresetName");
    EXPECT_EQ(open->model->roleNames().value(258), "ModelPresetId");
    EXPECT_FALSE(open->model->data(open->model->index(100), DevicePresetModel::ModelPresetNameRole).isValid());
    EXPECT_FALSE(open->model->data(open->model->index(0), Qt::DisplayRole).isValid());
}

TEST_F(DevicePresetHostTest, StoreRecallAndTransferAreAcknowledgedAndRefillTheList)
{
    std::unique_ptr<OpenModel> open = this->open();
    ASSERT_TRUE(open);
    // A name with quotes the processor keeps (single and back quotes) comes back whole.
    const QString names[] = {QStringLiteral("Band"), QStringLiteral("Say 'hi' `now`")};
    const int inserted = open->inserted.size();
    for (const QString& name : names) {
        const int seen = open->busy.size();
        open->changed.clear();
        open->model->store(QStringLiteral("3"), name);
        ASSERT_TRUE(refilled(*open, seen)) << name.toStdString();
        EXPECT_EQ(open->busyTexts().mid(seen), QStringList({"1:Storing Preset: " + name, "0:"}));
        EXPECT_EQ(nameAt(*open->model, 2), name);
        // Read again in place: the stored slot's row changed, and nothing else.
        ASSERT_EQ(open->changed.size(), 1);
        EXPECT_EQ(open->changed.first().at(0).toModelIndex().row(), 2);
    }
    EXPECT_TRUE(open->resets.isEmpty());
    EXPECT_TRUE(open->removed.isEmpty());
    EXPECT_EQ(open->inserted.size(), inserted);
    int seen = open->busy.size();
    open->model->recall(QStringLiteral("3"), QStringLiteral("Band"));
    ASSERT_TRUE(refilled(*open, seen));
    EXPECT_EQ(open->busyTexts().mid(seen), QStringList({"1:Recall preset: Band", "0:"}));

    open->model->presetFetch(QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&open] { return !open->presets.isEmpty(); }));
    QJsonObject preset = QJsonDocument::fromJson(open->presets.first().at(0).toString().toUtf8()).object();
    EXPECT_EQ(preset.value("PresetName").toString(), names[1]);
    ASSERT_TRUE(preset.contains("Settings"));

    // Into another slot under another name (the file's, not the argument's).
    preset.insert("PresetName", QStringLiteral("Moved"));
    seen = open->busy.size();
    open->model->transfer(QStringLiteral("4"), QStringLiteral("not this name"),
                          QString::fromUtf8(QJsonDocument(preset).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(refilled(*open, seen));
    EXPECT_EQ(open->busyTexts().mid(seen), QStringList({"1:Transfering Preset ", "0:"}));
    EXPECT_EQ(nameAt(*open->model, 3), QStringLiteral("Moved"));

    // A delete is only acknowledged: the fetch behind it answers with the list untouched.
    const int resets = open->resets.size();
    open->model->deletePreset(QStringLiteral("4"), QStringLiteral("Moved"));
    open->model->presetFetch(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&open] { return open->presets.size() == 2; }));
    EXPECT_EQ(open->resets.size(), resets);
    EXPECT_EQ(nameAt(*open->model, 3), QStringLiteral("Moved"));
}

TEST_F(DevicePresetHostTest, ARenameOnAnotherConsoleReachesTheRowOnceThroughItsNotice)
{
    std::unique_ptr<OpenModel> open = this->open();
    ASSERT_TRUE(open);
    std::unique_ptr<KstTest::LoopbackPeer> console = SharedModelHost::login();
    const std::string name = "Live 'A' `B`";
    Json::Value request;
    request["id"] = "other_console";
    request["method"] = "SetPresetName";
    request["params"].append("7");
    request["params"].append(name);
    std::string line;
    writeJsonText(request, line, false);
    console->send(line + "\n");
    ASSERT_NE(console->readLine().find("\"result\""), std::string::npos);
    const QString notice = QString::fromStdString(presetNameChange(*console));
    ASSERT_FALSE(notice.isEmpty());

    QSignalSpy changed(open->model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy presetsChanged(open->model.get(), &DevicePresetModel::presetsChanged);
    open->model->updatePresetName(notice);
    EXPECT_EQ(nameAt(*open->model, 6), QString::fromStdString(name));
    EXPECT_EQ(changed.size(), 1);
    // The screen reads a slot by its number, whether or not its row is shown.
    EXPECT_EQ(presetsChanged.size(), 1);
    EXPECT_EQ(open->model->nameOfPreset(7), QString::fromStdString(name));
    EXPECT_EQ(open->model->rowOfPreset(7), 6);
    EXPECT_EQ(open->model->nameOfPreset(101), QString());
    open->model->updatePresetName(notice);
    EXPECT_EQ(changed.size(), 1);

    // Nothing for a slot that is not listed, or a notice without a number.
    open->model->updatePresetName(QStringLiteral("{`name`:`X`,`presetID`:`101`}"));
    open->model->updatePresetName(QStringLiteral("{`name`:`X`}"));
    open->model->updatePresetName(QStringLiteral("not a notice"));
    EXPECT_EQ(changed.size(), 1);
}

// A console has set a password of its own: the screen asks for it, as the
// link does, and the list opens with it; the settings keep it.
TEST_F(DevicePresetHostTest, AWrongStoredPasswordIsAskedForAndTheOneGivenOpensTheList)
{
    pointAt(SharedModelHost::get().port(), QStringLiteral("not the password"));
    OpenModel open;
    ASSERT_TRUE(waitUntil([&open] { return open.asked.size() == 1; }));
    EXPECT_TRUE(open.busy.isEmpty());
    EXPECT_EQ(open.model->rowCount(), 0);
    // Nothing goes out before the login.
    open.model->store(QStringLiteral("3"), QStringLiteral("Band"));
    EXPECT_EQ(open.busyTexts(), QStringList{"0:" + PresetProvider::NotConnectedMessage});

    const QString password = QString::fromStdString(SharedModelHost::user());
    open.model->enterPassword(password);
    ASSERT_TRUE(open.settled(1));
    EXPECT_EQ(open.busyTexts().last(), "0:");
    EXPECT_EQ(open.model->rowCount(), 100);
    EXPECT_EQ(open.asked.size(), 1);
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::CurrentDevicePassword).toString(), password);
}

// Against a console that says what the test tells it.
class DevicePresetScriptedTest : public KstTest::ClientTest
{
protected:
    DevicePresetScriptedTest() { pointAt(console.port(), QStringLiteral("Quiet Harbour")); }

    // Greets, takes and accepts the login on the console's nth connection; the
    // names request follows.
    bool logIn(int connections = 1)
    {
        return console.waitForConnections(connections)
               && console.answerLogin("connect " + user + " \"Quiet Harbour\"", user) && console.waitForLine(request);
    }
    static QByteArray reply(const QString& id, const QByteArray& result)
    {
        return "{\"id\":\"" + id.toUtf8() + "\",\"result\":" + result + "}";
    }
    static QString ours(const QString& tag) { return PresetProvider::clientUuid() + "_" + tag; }
    static QList<int> ids(const DevicePresetModel& model)
    {
        QList<int> ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.data(model.index(row), DevicePresetModel::ModelPresetIdRole).toInt();
        return ids;
    }

    const QByteArray user = QByteArray::fromStdString(Kst::UserTable::getBuiltInCredential());
    ScriptedConsoleServer console;
    QByteArray request;
};

TEST_F(DevicePresetScriptedTest, TheRequestsAreCompactJsonLinesWithThisProcesssId)
{
    const QString uuid = PresetProvider::clientUuid();
    EXPECT_EQ(uuid.size(), 38);
    EXPECT_TRUE(uuid.startsWith('{') && uuid.endsWith('}'));
    EXPECT_EQ(PresetProvider::makeRequest("Get", "fwID_getNames", {"1", "100", "presetName"}),
              "{\"id\":\"" + uuid.toUtf8() + "_fwID_getNames\",\"method\":\"Get\",\"params\":[\"1\",\"100\",\"presetName\"]}\n");

    OpenModel open;
    ASSERT_TRUE(logIn());
    // To a console on this machine the connection is the process's own.
    EXPECT_EQ(1u, Kst::InProcessClients::instance().size());
    EXPECT_EQ(request + "\n", PresetProvider::makeRequest("Get", "fwID_getNames", {"1", "100", "presetName"}));
    open.model->store("3", "Band");
    ASSERT_TRUE(console.waitForLine(request));
    EXPECT_EQ(request + "\n", PresetProvider::makeRequest("Store", "store1 and rename", {"3", "Band"}));

    // The preset goes as an object; anything else is not sent.
    open.model->transfer("4", "ignored", R"({"PresetName":"Moved","Settings":{"Gain":3}})");
    ASSERT_TRUE(console.waitForLine(request));
    const QJsonObject line = QJsonDocument::fromJson(request).object();
    EXPECT_EQ(line.value("method").toString(), "SetPreset");
    EXPECT_EQ(line.value("id").toString(), ours("someIDset"));
    EXPECT_EQ(line.value("params").toArray().at(0).toString(), "4");
    EXPECT_EQ(line.value("params").toArray().at(1).toObject().value("Settings").toObject().value("Gain").toInt(), 3);
    for (const char* notAPreset : {"[1,2]", "\"text\"", "{broken"}) {
        const int seen = open.busy.size();
        open.model->transfer("4", "ignored", notAPreset);
        EXPECT_EQ(open.busyTexts().mid(seen), QStringList{"0:" + PresetProvider::NotAPresetMessage}) << notAPreset;
    }
    KstTest::runEvents(100);
    EXPECT_TRUE(console.pending().isEmpty());
}

TEST_F(DevicePresetScriptedTest, RepliesAreTakenWholeOnlyWhenTheyAreOurs)
{
    OpenModel open;
    ASSERT_TRUE(logIn());
    const QByteArray names = reply(ours("fwID_getNames"), R"({"1":"Band","2":"Empty","5":"Live"})");
    // Split inside the object: one reply, handled once.
    console.send(names.left(20) + "\n");
    KstTest::runEvents(50);
    EXPECT_TRUE(open.busy.isEmpty());
    console.send(names.mid(20) + "\n");
    ASSERT_TRUE(open.settled(0));
    EXPECT_EQ(ids(*open.model), QList<int>({1, 2, 5}));
    EXPECT_EQ(nameAt(*open.model, 2), "Live");

    // Another process's reply, a broken line and an error reply change nothing;
    // the reply after them is read as usual.
    console.send(reply("{00000000-0000-0000-0000-000000000000}_store1 and rename", "true") + "\n");
    console.send("{\"id\":]\n");
    console.send("{\"id\":\"" + ours("load1").toUtf8() + "\",\"error\":\"no\"}\n");
    // A step of a command still running is not its end.
    console.send("{\"done\":false,\"id\":\"" + ours("load1").toUtf8() + "\",\"result\":\"step\"}\n");
    console.send(reply(ours("fwID_getNames"), R"({"1":"Band"})") + "\n");
    ASSERT_TRUE(open.settled(1));
    EXPECT_EQ(open.busyTexts(), QStringList({"0:", "0:"}));
    EXPECT_EQ(ids(*open.model), QList<int>({1, 2, 5, 1}));
    KstTest::runEvents(50);
    // No names request followed the step.
    EXPECT_TRUE(console.pending().isEmpty());

    // A fetch takes the slot's preset; an empty answer gives nothing.
    console.send(reply(ours("someIDget"), "{}") + "\n");
    console.send(reply(ours("someIDget"), R"({"3":{"PresetName":"Band","Settings":{}}})") + "\n");
    ASSERT_TRUE(waitUntil([&open] { return !open.presets.isEmpty(); }));
    KstTest::runEvents(50);
    ASSERT_EQ(open.presets.size(), 1);
    EXPECT_EQ(open.presets.first().at(0).toString(), R"({"PresetName":"Band","Settings":{}})");
}

TEST_F(DevicePresetScriptedTest, AReplyLeftOpenOverManyLinesIsParsedOnceWhenItEnds)
{
    OpenModel open;
    ASSERT_TRUE(logIn());
    KstTest::MessageRecorder log;
    QByteArray lines;
    for (const char c : reply(ours("fwID_getNames"), R"({"1":"Band","2":"Live"})"))
        lines += c + QByteArray("\n");
    console.send(lines);
    ASSERT_TRUE(open.settled(0));
    EXPECT_EQ(ids(*open.model), QList<int>({1, 2}));
    EXPECT_EQ(nameAt(*open.model, 1), "Live");
    EXPECT_EQ(log.messages().filter(QStringLiteral("ParseError")).size(), 1);
}

TEST_F(DevicePresetScriptedTest, AReplyOverTheBoundEndsTheConnectionAsFailed)
{
    constexpr int Bound = 1024;
    QByteArray leftOpen = "{\"result\":[\n";
    while (leftOpen.size() - leftOpen.count('\n') <= Bound)
        leftOpen += "12345678,\n";
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a line", "{\"id\":\"" + QByteArray(Bound, 'x') + "\"}\n"},
        {"no line end", QByteArray(Bound + 2, 'x')},
        {"left open", leftOpen},
    };
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenModel open(std::make_unique<PresetProvider>(nullptr, PresetProvider::GreetingTimeoutMs, Bound));
        ASSERT_TRUE(logIn(++connections));
        // The longest reply is taken whole.
        const QByteArray head = "{\"id\":\"" + ours("fwID_getNames").toUtf8() + "\",\"result\":{\"1\":\"";
        console.send(head + QByteArray(Bound - head.size() - 3, 'n') + "\"}}\r\n");
        ASSERT_TRUE(open.settled(0));
        EXPECT_EQ(open.model->rowCount(), 1);
        console.send(c.bytes);
        ASSERT_TRUE(open.settled(1));
        EXPECT_EQ(open.busyTexts(), QStringList({"0:", "0:" + PresetProvider::ReplyTooLongMessage}));
        EXPECT_TRUE(console.waitForClose());
        EXPECT_EQ(open.model->rowCount(), 1);
    }
}

TEST_F(DevicePresetScriptedTest, ARefusalOtherThanOfThePasswordOrSilenceEndsTheAttempt)
{
    {
        OpenModel open;
        ASSERT_TRUE(console.waitForConnections());
        console.greet();
        QByteArray login;
        ASSERT_TRUE(console.waitForLine(login));
        console.send("error no logins now\n");
        ASSERT_TRUE(open.settled(0));
        EXPECT_EQ(open.busyTexts(), QStringList{"0:" + PresetProvider::LoginRefusedMessage});
        EXPECT_TRUE(open.asked.isEmpty());
        EXPECT_TRUE(console.waitForClose());
        EXPECT_EQ(0u, Kst::InProcessClients::instance().size());
    }
    for (const bool greeted : {false, true}) {
        // No greeting, or no answer to the login.
        OpenModel open(std::make_unique<PresetProvider>(nullptr, 300));
        if (greeted) {
            ASSERT_TRUE(console.waitForConnections(3));
            console.greet();
        }
        ASSERT_TRUE(open.settled(0));
        EXPECT_EQ(open.busyTexts(), QStringList{"0:" + PresetProvider::NoGreetingMessage}) << greeted;
    }
    {
        // Nobody listens.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            closedPort = probe.serverPort();
        }
        pointAt(closedPort, QStringLiteral("Quiet Harbour"));
        OpenModel open;
        ASSERT_TRUE(open.settled(0));
        ASSERT_EQ(open.busy.size(), 1);
        EXPECT_FALSE(open.busy.first().at(1).toString().isEmpty());
    }
}

// A refused password waits for the user's, however long: the one given goes
// on the same connection, a login the console did not try goes again by
// itself, and a password that cannot be sent is asked for again.
TEST_F(DevicePresetScriptedTest, ARefusedPasswordIsAskedForAndTheOneGivenGoesOnTheSameConnection)
{
    OpenModel open(std::make_unique<PresetProvider>(nullptr, 300, LinkLimits().maxReplyLineBytes, 50));
    ASSERT_TRUE(console.waitForConnections());
    console.greet();
    QByteArray login;
    ASSERT_TRUE(console.waitForLine(login));
    EXPECT_EQ(login, "connect " + user + " \"Quiet Harbour\"");
    console.send("error could not connect as " + user + "\n");
    ASSERT_TRUE(waitUntil([&open] { return open.asked.size() == 1; }));
    // Longer than the login may take: the connection waits for the user.
    KstTest::runEvents(600);
    EXPECT_TRUE(open.busy.isEmpty());
    EXPECT_FALSE(console.isClosed());

    open.model->enterPassword(QStringLiteral("Say \"hi\""));
    ASSERT_TRUE(waitUntil([&open] { return open.asked.size() == 2; }));
    EXPECT_TRUE(console.pending().isEmpty());

    open.model->enterPassword(QStringLiteral("Green Room"));
    ASSERT_TRUE(console.waitForLine(login));
    EXPECT_EQ(login, "connect " + user + " \"Green Room\"");
    console.send("error could not connect as " + user
                 + QByteArray(Kst::Console::LoginNotTried.data(), static_cast<int>(Kst::Console::LoginNotTried.size()))
                 + "\n");
    ASSERT_TRUE(console.waitForLine(login));
    EXPECT_EQ(login, "connect " + user + " \"Green Room\"");
    console.send("connect logged in as " + user + "\n");
    ASSERT_TRUE(console.waitForLine(request));
    EXPECT_EQ(request + "\n", PresetProvider::makeRequest("Get", "fwID_getNames", {"1", "100", "presetName"}));
    EXPECT_EQ(open.asked.size(), 2);
    EXPECT_TRUE(open.busy.isEmpty());
    EXPECT_EQ(console.connectionCount(), 1);
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("Green Room"));
}

TEST_F(DevicePresetScriptedTest, APasswordGivenAfterTheConsoleClosedGoesOnANewConnectionAndCancelEndsIt)
{
    const auto refuse = [this](OpenModel& open, int connections) {
        QByteArray login;
        return console.waitForConnections(connections) && (console.greet(), console.waitForLine(login))
               && (console.send("error could not connect as " + user + "\n"),
                   waitUntil([&open] { return open.asked.size() == 1; }));
    };
    {
        OpenModel open;
        ASSERT_TRUE(refuse(open, 1));
        // The console ends a connection that does not log in in time.
        console.close();
        KstTest::runEvents(100);
        EXPECT_TRUE(open.busy.isEmpty());
        open.model->enterPassword(QStringLiteral("Green Room"));
        ASSERT_TRUE(console.waitForConnections(2));
        ASSERT_TRUE(console.answerLogin("connect " + user + " \"Green Room\"", user));
        ASSERT_TRUE(console.waitForLine(request));
        EXPECT_TRUE(open.busy.isEmpty());
    }
    {
        OpenModel open;
        ASSERT_TRUE(refuse(open, 3));
        EXPECT_EQ(1u, Kst::InProcessClients::instance().size());
        open.model->cancelLogin();
        EXPECT_TRUE(console.waitForClose());
        KstTest::runEvents(100);
        EXPECT_TRUE(open.busy.isEmpty());
        // The closed connection's port is no longer the process's own.
        EXPECT_EQ(0u, Kst::InProcessClients::instance().size());
    }
}

// Read again after an acknowledgement, the list changes in place: rows keep
// their places, a changed slot is one data change, rows no longer listed go,
// and two readings asked for at once each start at the top.
TEST_F(DevicePresetScriptedTest, AReadingAfterAnAcknowledgementTakesTheListInPlace)
{
    OpenModel open;
    QAbstractItemModelTester tester(open.model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(logIn());
    console.send(reply(ours("fwID_getNames"), R"({"1":"Band","2":"Live","3":"Empty"})") + "\n");
    ASSERT_TRUE(open.settled(0));
    ASSERT_EQ(ids(*open.model), QList<int>({1, 2, 3}));
    const int inserted = open.inserted.size();
    open.changed.clear();

    console.send(reply(ours("store1 and rename"), "true") + "\n");
    ASSERT_TRUE(console.waitForLine(request));
    console.send(reply(ours("fwID_getNames"), R"({"1":"Band","2":"Show"})") + "\n");
    ASSERT_TRUE(open.settled(1));
    EXPECT_EQ(ids(*open.model), QList<int>({1, 2}));
    EXPECT_EQ(nameAt(*open.model, 1), "Show");
    ASSERT_EQ(open.changed.size(), 1);
    EXPECT_EQ(open.changed.first().at(0).toModelIndex().row(), 1);
    ASSERT_EQ(open.removed.size(), 1);
    EXPECT_EQ(open.removed.first().at(1).toInt(), 2);
    EXPECT_EQ(open.inserted.size(), inserted);
    EXPECT_TRUE(open.resets.isEmpty());

    console.send(reply(ours("load1"), "true") + "\n" + reply(ours("someIDset"), "true") + "\n");
    ASSERT_TRUE(console.waitForLine(request));
    ASSERT_TRUE(console.waitForLine(request));
    for (int i = 0; i < 2; ++i)
        console.send(reply(ours("fwID_getNames"), R"({"1":"Band","2":"Show","3":"New"})") + "\n");
    ASSERT_TRUE(waitUntil([&open] { return open.busyTexts().count("0:") == 4; }));
    EXPECT_EQ(ids(*open.model), QList<int>({1, 2, 3}));
    EXPECT_EQ(nameAt(*open.model, 2), "New");
}

} // namespace

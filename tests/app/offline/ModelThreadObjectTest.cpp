// The offline processor in the application's own model thread, run from the
// copied-out files of a sandboxed application-data folder: starts and stops,
// the console on 127.0.0.1 at the settings' port, the hardware version
// written into its presets database, a busy port and the store on quitting.

#include "appsupport/UnusedPort.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/OfflineDataFolder.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using KstTest::waitUntil;

// The thread's signals as texts, received on the test's thread.
class ThreadEvents : public QObject
{
public:
    // Each connection names this object as receiver, so signals sent by the model thread are
    // queued to the thread that made it. The lists therefore grow only while the test runs events,
    // and they need no lock.
    explicit ThreadEvents(ModelThreadObject& thread)
    {
        connect(&thread, &ModelThreadObject::offlineModelStarted, this, [this] { events << "started"; });
        connect(&thread, &ModelThreadObject::offlinedModelStopped, this, [this] { events << "stopped"; });
        // The reason given is dropped, as the tests ask only whether the start failed; a sync
        // error, by contrast, is kept as its own text.
        connect(&thread, &ModelThreadObject::offlineModelFailed, this, [this](QString) { events << "failed"; });
        // Console lines go into a list of their own, so that they cannot upset the counts and
        // exact comparisons made on events.
        connect(&thread, &ModelThreadObject::LineReceived, this, [this](QString line) { lines << line; });
        connect(&thread, &ModelThreadObject::syncFinished, this, [this] { events << "synced"; });
        connect(&thread, &ModelThreadObject::syncError, this, [this](QString text) { events << text; });
    }
    QStringList events;
    QStringList lines;
};

bool listening(quint16 port)
{
    // Connecting is the probe: LoopbackPeer throws a runtime_error when it cannot. On success the
    // probe closes again on return, and a model at the port sees a brief connection.
    try {
        KstTest::LoopbackPeer probe(port);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

quint16 freePort()
{
    return KstTest::unusedPort();
}

class ModelThreadObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The sandbox comes first, since the data folder lies in it, and the files and the port
        // have to be in place before the thread starts. One thread serves the whole suite, so a
        // test may find a model that an earlier one left running.
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        dataFolder = sandbox->applicationDataFolder();
        KstTest::prepareOfflineDataFolder(dataFolder);
        usePort(freePort());
        modelThread = std::make_unique<ModelThreadObject>();
        modelThread->start();
    }
    static void TearDownTestSuite()
    {
        // The thread has to end before the sandbox goes, as the model still stores its state there
        // when it quits.
        quit();
        sandbox.reset();
    }
    static void quit()
    {
        // The last test quits on its own and the suite's teardown comes here again, so a thread
        // already gone is no error.
        if (!modelThread)
            return;
        modelThread->quit();
        // quit() only asks the thread to end, and the object may be destroyed only once it has,
        // hence the wait between the two.
        modelThread->wait();
        modelThread.reset();
    }
    static void usePort(quint16 port)
    {
        // The setting tells the model thread which port to use, and consolePort tells the tests
        // where to connect. The two must change together, or the tests would look at the wrong
        // port.
        Zq8Settings().setValue(SettingsKeys::ConsolePort, QString::number(port));
        consolePort = port;
    }
    static std::string database() { return getModelPaths().presetsDatabase; }

    // Runs the request on the model thread and waits for the answer.
    bool request(void (ModelThreadObject::*slot)(), const QString& answer)
    {
        // Counted before the request is posted, so an answer from an earlier request is not taken
        // for this one. After one "stopped", for example, the wait ends only at the second.
        const int seen = static_cast<int>(events.events.count(answer));
        QMetaObject::invokeMethod(modelThread.get(), slot, Qt::QueuedConnection);
        // Waits for the one answer named. If another comes instead, such as "failed" for
        // "started", the full minute passes and the result is false.
        return waitUntil([this, answer, seen] { return events.events.count(answer) > seen; }, 60000);
    }
    // A console connection logged in as the offline link does.
    static std::unique_ptr<KstTest::LoopbackPeer> logIn()
    {
        // Throws when nobody listens at the port. A null result means that something answered but
        // did not greet or accept the login as expected.
        auto peer = std::make_unique<KstTest::LoopbackPeer>(consolePort);
        peer->setTimeout(20000);
        // The greeting ends in a carriage return and line feed, the login reply in a line feed
        // alone, and both are compared in full.
        if (peer->readLine() != "Oxanet Console\r\n")
            return nullptr;
        // The built-in credential is user name and password in one.
        const std::string user = Kst::UserTable::getBuiltInCredential();
        peer->send("connect " + user + " \"" + user + "\"\r\n");
        if (peer->readLine() != "connect logged in as " + user + "\n")
            return nullptr;
        return peer;
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline QString dataFolder;
    static inline quint16 consolePort = 0;
    static inline std::unique_ptr<ModelThreadObject> modelThread;
    // Made anew for each test, so its lists start empty while the thread is shared. It needs a
    // living thread, so no test of this fixture can follow the one that quits it.
    ThreadEvents events{*modelThread};
};

TEST_F(ModelThreadObjectTest, AStopWithoutAModelOnlySaysSo)
{
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    // The whole list is compared: a stop with nothing to stop gives its one answer and no failure.
    EXPECT_EQ(events.events, QStringList{"stopped"});
    EXPECT_FALSE(listening(consolePort));
}

TEST_F(ModelThreadObjectTest, EveryStartBringsUpAModelThatGreetsAndTakesTheLogin)
{
    // The second round stops the model that the first one started, so a restart in the same thread
    // is covered too.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped")) << round;
        ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started")) << round;
        auto console = logIn();
        ASSERT_TRUE(console) << round;
        console->send("get \\\\Node\\AT\\Class_Name\r\n");
        EXPECT_EQ(console->readLine(), "get \"\\\\Node\\AT\\Class_Name\" \"zelSonabrickMORAVEX\"\n") << round;
    }
    EXPECT_FALSE(events.events.contains("failed"));
}

TEST_F(ModelThreadObjectTest, TheHardwareVersionWrittenBetweenStopAndStartIsTheModels)
{
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    // Queued like the requests around it. Calls queued to one object run in the order they were
    // made, so the write falls after the stop and before the start.
    QMetaObject::invokeMethod(modelThread.get(), "onUpdateHarwareVersionInPresetsDB", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("Dante")));
    ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started"));
    auto console = logIn();
    ASSERT_TRUE(console);
    console->send("get \\\\Node\\SV\\HardwareVersion\r\n");
    EXPECT_EQ(console->readLine(), "get \"\\\\Node\\SV\\HardwareVersion\" \"Dante\"\n");
}

TEST_F(ModelThreadObjectTest, ALineOfItsOwnConsoleComesBackAsALineReceived)
{
    // Uses the model an earlier test left running, or starts one when the test runs by itself.
    if (!listening(consolePort)) {
        ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started"));
    }
    QMetaObject::invokeMethod(modelThread.get(), "SendLine", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("get \\\\Node\\AT\\Instance_Name")));
    ASSERT_TRUE(waitUntil([this] { return !events.lines.isEmpty(); }));
    EXPECT_EQ(events.lines.first(), "get \"\\\\Node\\AT\\Instance_Name\" \"MORAVEX\"\n");
}

TEST_F(ModelThreadObjectTest, AStartThatALaterRequestFollowsSaysNothing)
{
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    // As the main view makes them: start, then stop at once.
    modelThread->noteModelRequest();
    // Both requests are noted before the start is posted, so when the start comes to run, a later
    // request is already known.
    modelThread->noteModelRequest();
    QMetaObject::invokeMethod(modelThread.get(), &ModelThreadObject::onStartOfflineModel, Qt::QueuedConnection);
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    // The two entries are the stop at the beginning and the one after the start; the overtaken
    // start left neither "started" nor "failed".
    EXPECT_EQ(events.events, QStringList({"stopped", "stopped"}));
    // The next start, with nothing after it, is told again.
    modelThread->noteModelRequest();
    ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started"));
    EXPECT_TRUE(logIn());
}

TEST_F(ModelThreadObjectTest, ABusyPortFailsTheStartAndTheThreadStartsOnceItIsFree)
{
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    // Kept so that the port can be put back for the tests that follow.
    const quint16 previous = consolePort;
    auto blocker = std::make_unique<QTcpServer>();
    // With port 0 the system picks a free port, and the blocker holds it from then on.
    ASSERT_TRUE(blocker->listen(QHostAddress::LocalHost, 0));
    usePort(blocker->serverPort());
    EXPECT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "failed"));
    EXPECT_FALSE(events.events.contains("started"));
    blocker.reset();
    // Kept in a variable and not asserted, so that the stop and the old port below still have
    // their turn if the start fails.
    const bool started = request(&ModelThreadObject::onStartOfflineModel, "started");
    EXPECT_TRUE(started);
    if (started) {
        EXPECT_TRUE(logIn());
    }
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    usePort(previous);
}

// A presets database in the sandbox's temporary folder (not made yet).
std::string presetsDatabasePath(const KstTest::ClientSandbox& sandbox)
{
    // The folder must exist before SQLite can make a file in it.
    QDir().mkpath(sandbox.tempFolder());
    return QFile::encodeName(sandbox.tempFolder() + "/Presets.db").toStdString();
}

// The offline model's presets table, as the model makes it.
void makePresetsTable(const std::string& path)
{
    SQLiteKeyedTable table(path, "Presets", "NameID");
    Json::Value layout;
    layout["keyID"] = "NameID";
    layout["Settings"] = "";
    ASSERT_TRUE(table.createTable(layout));
}

void storeGlobalSettings(const std::string& path, const Json::Value& settings)
{
    SQLiteKeyedTable table(path, "Presets", "NameID");
    Json::Value document;
    // A record is addressed by row key and then by column: row "globals", column "Settings".
    document["globals"]["Settings"] = settings;
    ASSERT_TRUE(table.storeRecord(document));
}

Json::Value storedGlobalSettings(const std::string& path)
{
    SQLiteKeyedTable table(path, "Presets", "NameID");
    Json::Value document;
    // The empty object marks the column to be loaded, and loadRecord puts the stored value in its
    // place. Its result is not looked at here; the callers judge by the value.
    document["globals"]["Settings"] = Json::Value(Json::objectValue);
    table.loadRecord(document);
    return document["globals"]["Settings"];
}

Json::Value parsedJson(const char* text)
{
    Json::Value value;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(parseJsonText(text, value, false)) << text;
    return value;
}

TEST(ModelThreadHardwareVersionTest, TheWriteKeepsTheOtherSettingsAndMakesAMissingRow)
{
    KstTest::ClientSandbox sandbox;
    const std::string path = presetsDatabasePath(sandbox);
    // Before the model made its table nothing is written.
    EXPECT_FALSE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
    makePresetsTable(path);
    // The table exists but has no "globals" row yet, so this write has to make it.
    ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "WexLink"));
    Json::Value settings = storedGlobalSettings(path);
    EXPECT_EQ(settings["Node"][".rootSVs"]["HardwareVersion"].asString(), "WexLink");
    EXPECT_EQ(settings.getMemberNames(), std::vector<std::string>{"Node"});

    // Gives the path neighbours on two levels, DeviceName beside the version and Input beside
    // Node. Both have to outlast the next write.
    storeGlobalSettings(path, parsedJson(R"({"Node": {".rootSVs": {"DeviceName": "Stage Left",
        "HardwareVersion": "Standard"}}, "Input": {"Gain": 3}})"));
    ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
    settings = storedGlobalSettings(path);
    EXPECT_EQ(settings["Node"][".rootSVs"]["HardwareVersion"].asString(), "Dante");
    EXPECT_EQ(settings["Node"][".rootSVs"]["DeviceName"].asString(), "Stage Left");
    EXPECT_EQ(settings["Input"]["Gain"].asInt(), 3);
}

// SQLite counts every commit in the file's header (bytes 24 to 27).
QByteArray commitCounter(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // The four bytes are only compared with each other, so their byte order does not matter. A
    // file that cannot be read gives an empty array.
    return file.open(QIODevice::ReadOnly) && file.seek(24) ? file.read(4) : QByteArray();
}

// Every start names the type; only a change is committed.
TEST(ModelThreadHardwareVersionTest, TheSameTypeAgainCommitsNothing)
{
    KstTest::ClientSandbox sandbox;
    const std::string path = presetsDatabasePath(sandbox);
    makePresetsTable(path);
    ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
    const QByteArray counter = commitCounter(path);
    // Two empty arrays would compare as equal, so the counter must really have been read before it
    // can prove anything.
    ASSERT_EQ(counter.size(), 4);
    // True although nothing is committed: the result says that the version is in place, not that
    // it was written.
    ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
    EXPECT_EQ(commitCounter(path), counter);
    ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "WexLink"));
    EXPECT_NE(commitCounter(path), counter);
    EXPECT_EQ(storedGlobalSettings(path)["Node"][".rootSVs"]["HardwareVersion"].asString(), "WexLink");
}

// A database from another processor or program may hold anything in its
// "globals" row: what is not an object on the written path counts as absent,
// and everything beside that path stays.
TEST(ModelThreadHardwareVersionTest, ARowOfAnotherShapeIsRewrittenOnlyOnTheWrittenPath)
{
    KstTest::ClientSandbox sandbox;
    const std::string path = presetsDatabasePath(sandbox);
    makePresetsTable(path);
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // The wrong shape moves down the path from case to case: the whole row, then Node, then
    // .rootSVs, and at last the version itself.
    const Case cases[] = {
        {R"([1, 2])", R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}}})"},
        {R"({"Node": "Stage Left", "Input": {"Gain": 3}})",
         R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}}, "Input": {"Gain": 3}})"},
        {R"({"Node": [{"a": 1}], "Input": 7})", R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}}, "Input": 7})"},
        {R"({"Node": {".rootSVs": 12, "Other": true}})",
         R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}, "Other": true}})"},
        {R"({"Node": {".rootSVs": ["HardwareVersion"]}})", R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}}})"},
        {R"({"Node": {".rootSVs": {"HardwareVersion": {"x": 1}}}})",
         R"({"Node": {".rootSVs": {"HardwareVersion": "Dante"}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storeGlobalSettings(path, parsedJson(c.stored));
        ASSERT_TRUE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
        // Comparing the whole value checks the neighbours as well: where .rootSVs was 12, the
        // number gives way to an object while "Other": true stays.
        EXPECT_EQ(storedGlobalSettings(path), parsedJson(c.expected));
    }
}

// Nesting deeper than the JSON reader takes makes it throw: such a row reads
// as unreadable, like any other text that is no JSON, and is left as it is.
TEST(ModelThreadHardwareVersionTest, ARowNestedDeeperThanTheReaderTakesIsLeftAlone)
{
    KstTest::ClientSandbox sandbox;
    const std::string path = presetsDatabasePath(sandbox);
    makePresetsTable(path);
    Json::Value deep(Json::arrayValue);
    // append returns the element it added, so the pointer steps one array deeper each time; 1500
    // steps inside the outer array make 1501 levels.
    Json::Value* inner = &deep;
    for (int level = 0; level < 1500; ++level)
        inner = &inner->append(Json::Value(Json::arrayValue));
    storeGlobalSettings(path, deep);
    EXPECT_FALSE(ModelThreadObject::writeHardwareVersion(path, "Dante"));
    SQLiteKeyedTable table(path, "Presets", "NameID");
    Json::Value document;
    document["globals"]["Settings"] = Json::Value(Json::objectValue);
    // The failed load leaves null where the empty object was put in, so an unreadable row can be
    // told from one that holds no settings.
    EXPECT_FALSE(table.loadRecord(document));
    EXPECT_TRUE(document["globals"]["Settings"].isNull());
}

TEST_F(ModelThreadObjectTest, ADownloadBringsTheProcessorsPresetsIntoTheOfflineModel)
{
    const std::filesystem::path hostFolder = KstTest::makeTempFolder("offline-download-host");
    auto host = std::make_unique<KstTest::ModelHostProcess>(hostFolder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0,
                                                            std::vector<std::string>{"--storage"});
    ASSERT_TRUE(host->started()) << host->startupOutput();
    const std::string user = Kst::UserTable::getBuiltInCredential();
    {
        auto processor = host->connectAs(user, user);
        // Gives the processor a preset that can be recognised later, number 8 with the name Band.
        // The line end stands in a separate literal because a raw string would not turn it into
        // one.
        processor->send(R"({"id":"s","method":"Store","params":["8","Band"]})" "\n");
        // Reading the reply also makes sure that the preset is stored before the download begins.
        ASSERT_NE(processor->readLine().find("\"result\""), std::string::npos);
    }
    // The download replaces the offline model's presets, so no model may be running on them.
    ASSERT_TRUE(request(&ModelThreadObject::onStopOfflineModel, "stopped"));
    const quint16 offlinePort = consolePort;
    // The password for the transfer's login at the host, which is again the user name.
    Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, QString::fromStdString(user));
    const auto transfer = [this](const char* slot, quint16 port) {
        // The transfer finds the other processor through the same port setting, so the setting is
        // pointed there and has to be put back afterwards.
        usePort(port);
        // Counts events of any kind, since success and failure give different texts. What came
        // after this point is returned, and after a time-out that is an empty list, which matches
        // no expectation.
        const int seen = static_cast<int>(events.events.size());
        QMetaObject::invokeMethod(modelThread.get(), slot, Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("127.0.0.1")));
        waitUntil([this, seen] { return events.events.size() > seen; }, 60000);
        return events.events.mid(seen);
    };
    EXPECT_EQ(transfer("onReceiveDB", host->port()), QStringList{"synced"});
    // Nobody at the port: each direction names its failure.
    host.reset();
    std::filesystem::remove_all(hostFolder);
    // A port that was just free, with the host already gone, so both transfers find nobody to
    // connect to.
    const quint16 nobody = freePort();
    EXPECT_EQ(transfer("onReceiveDB", nobody), QStringList{"Failed to transfer settings to Virtual MORAVEX"});
    EXPECT_EQ(transfer("onSendDB", nobody), QStringList{"Failed to transfer settings from Virtual MORAVEX"});

    // Before the start, because the model opens its console at the port in the settings.
    usePort(offlinePort);
    ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started"));
    auto console = logIn();
    ASSERT_TRUE(console);
    console->send(R"({"id":"g","method":"Get","params":["8","8","presetName"]})" "\n");
    // The start comes after the two failed transfers, so this also shows that they left the
    // downloaded presets in place.
    EXPECT_NE(console->readLine().find(R"("8":"Band")"), std::string::npos);
}

// Last: the application quits with the model running.
TEST_F(ModelThreadObjectTest, QuittingWithTheModelRunningStoresItsStateFirst)
{
    if (!listening(consolePort)) {
        ASSERT_TRUE(request(&ModelThreadObject::onStartOfflineModel, "started"));
    }
    {
        SQLiteKeyedTable table(database(), "Presets", "NameID");
        // Taken out of the database behind the running model's back, so the row can only return if
        // the model writes it again.
        ASSERT_TRUE(table.deleteRow("0"));
        ASSERT_FALSE(table.hasRow("0"));
    }
    // Returns only after the thread has ended, so whatever the model stores on quitting is in the
    // database before it is opened below.
    quit();
    SQLiteKeyedTable table(database(), "Presets", "NameID");
    EXPECT_TRUE(table.hasRow("0"));
}

} // namespace

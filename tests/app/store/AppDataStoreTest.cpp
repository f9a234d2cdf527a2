// The application data store: its lookups, the nudge ranges, the limiter map,
// and the busy state it reads from the processor (the model host).

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/SharedModelHost.h"
#include "common/ModelPaths.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "store/AppDataStore.h"
#include "support/TempFolder.h"
#include "view/ViewLoader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using KstTest::waitUntil;

// Checks the data store mostly by direct calls, with signal spies counting what it emits, and once
// against a running model host. The sandbox and the view live for the whole suite, while each test
// gets a new store. The last test logs the application's link in, watches a store through that
// link and drives the host from a second console login. Settings, model paths and the TCPAdaptor
// singleton outlive a single test, so what changes them has to restore or disconnect them.
class AppDataStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The sandbox comes first and goes last, so the view is created and destroyed inside it.
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        view = std::make_unique<ViewLoader>();
    }
    static void TearDownTestSuite()
    {
        TCPAdaptor* link = TCPAdaptor::instance();
        // The link is a singleton that no fixture member owns, so it is disconnected while the
        // view and the sandbox still exist.
        KstTest::disconnectLink(*link);
        view.reset();
        sandbox.reset();
    }

    // The application's link logged in to the shared host.
    static bool logIn()
    {
        TCPAdaptor* link = TCPAdaptor::instance();
        // A link that is already logged in is reused, so calling this again does not connect a
        // second time.
        if (link->isReady())
            return true;
        // doConnect() takes no arguments; port, address and password are handed over through the
        // settings, so they must be written before it is called.
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ConsolePort, QString::number(KstTest::SharedModelHost::get().port()));
        settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
        settings.setValue(SettingsKeys::CurrentDevicePassword,
                          QString::fromStdString(KstTest::SharedModelHost::user()));
        // The spy is attached before doConnect(), so a ready signal cannot slip by between
        // connecting and waiting.
        QSignalSpy ready(link, &TCPAdaptor::oxaNetReady);
        link->doConnect();
        return waitUntil([&ready] { return !ready.isEmpty(); }) && link->isReady();
    }

    static bool emitted(const QSignalSpy& spy, int index, bool busy)
    {
        return spy.size() > index && spy.at(index).at(0).toBool() == busy;
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<ViewLoader> view;
    // GoogleTest builds a new fixture for each test, so flags and names set in one test do not
    // reach the next.
    AppDataStore store;
};

TEST_F(AppDataStoreTest, ChannelCodesGiveTheirDisplayNames)
{
    // The expected names fit reading the first digit as a zero-based start and the second as a
    // count: "in 12" starts at B and takes two, giving B,C, and "out 24" starts at 3 and takes
    // four, giving 3,4,5,6. A code outside the known ones, one without digits or one with a
    // doubled space gives an empty name.
    const struct
    {
        const char* text;
        const char* name;
    } cases[] = {
        {"in 12", "Input B,C"},     {"in 03", "Input A,B,C"},         {"out 24", "Output 3,4,5,6"},
        {"Out2 06", "Output 1,2,3,4,5,6"}, {"in 99", ""},            {"out 61", ""},
        {"in", ""},                 {"", ""},                         {"in  12", ""},
    };
    for (const auto& c : cases) {
        store.setChannelName(QStringLiteral("placeholder"));
        store.setChannelName(QString::fromLatin1(c.text));
        EXPECT_EQ(store.channelName(), QString::fromLatin1(c.name)) << c.text;
    }
}

TEST_F(AppDataStoreTest, InputIndexesAndOutputNamesAreLookedUp)
{
    EXPECT_EQ(store.inputNameFromIdx("In1"), "Analog 1");
    EXPECT_EQ(store.inputNameFromIdx("In7"), "AES 4");
    EXPECT_EQ(store.inputNameFromIdx("In8"), "");
    EXPECT_EQ(store.getOutputName("Output1"), "");
    store.setOutputName("Output1", "Front fill");
    EXPECT_EQ(store.getOutputName("Output1"), "Front fill");
}

TEST_F(AppDataStoreTest, EachMeterPositionMapsToTheLimiterWhoseBlockCoversIt)
{
    // LINKED stands for the nearest earlier entry that is not LINKED: positions 4 and 5 both go
    // back to Limiter2 at 3. An empty entry stays empty, and position 6, past the six entries,
    // gives an empty name too.
    store.setLimiterList(R"(["Limiter1","LINKED","","Limiter2","LINKED","LINKED"])");
    const char* expected[] = {"Limiter1", "Limiter1", "", "Limiter2", "Limiter2", "Limiter2", ""};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(store.getLimiterAt(i), QString::fromLatin1(expected[i])) << i;

    // A new list replaces the old one.
    KstTest::MessageRecorder log;
    // A leading LINKED has nothing before it, so the search runs down to index -1, which is
    // logged, and the lookup returns the word LINKED itself.
    store.setLimiterList(R"(["LINKED","Limiter3"])");
    EXPECT_EQ(store.getLimiterAt(0), "LINKED");
    EXPECT_EQ(store.getLimiterAt(1), "Limiter3");
    EXPECT_EQ(store.getLimiterAt(3), "");
    EXPECT_TRUE(log.contains("Array Index out of bounds : -1")) << log.messages().join('\n').toStdString();

    store.setLimiterList(QString());
    EXPECT_EQ(store.getLimiterAt(0), "");
}

TEST_F(AppDataStoreTest, NudgeRangesComeAsOneLineOfJson)
{
    // Compared as text, so key order and the absence of spaces count. Neighbouring ranges share a
    // bound: 100 ends range 0 and begins range 1.
    EXPECT_EQ(store.getJsonArray("EQ", "Frequency"),
              R"([{"high":100,"low":20,"range":"0"},{"high":1000,"low":100,"range":"1"},)"
              R"({"high":10000,"low":1000,"range":"2"},{"high":22000,"low":10000,"range":"3"}])");
    EXPECT_EQ(store.getJsonArray("SignalGenerator", "Sine Frequency"),
              R"([{"high":1000,"low":20,"range":"0"},{"high":10000,"low":1000,"range":"1"},)"
              R"({"high":20000,"low":10000,"range":"2"}])");
    // An unknown pair gives an empty JSON array rather than an empty string, so a caller can still
    // parse the result.
    EXPECT_EQ(store.getJsonArray("EQ", "Gain"), "[]");
    EXPECT_EQ(store.getJsonArray("Mixer", "Frequency"), "[]");
}

TEST_F(AppDataStoreTest, EveryRangeFileEntryHoldsItsIndexAndBounds)
{
    QFile file(AppDataStore::RangeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Text that fails to parse yields an empty object, which the class count below then catches.
    const QJsonObject classes = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(classes.size(), 9);
    int arrays = 0;
    for (const QString& poClass : classes.keys()) {
        const QJsonObject svClasses = classes.value(poClass).toObject();
        for (const QString& svClass : svClasses.keys()) {
            ++arrays;
            const QJsonArray ranges = svClasses.value(svClass).toArray();
            for (int i = 0; i < ranges.size(); ++i) {
                const QJsonObject range = ranges.at(i).toObject();
                const std::string where = (poClass + " " + svClass).toStdString();
                // The range field is the entry's array position written as a string, so inserting
                // or reordering entries means renumbering them.
                EXPECT_EQ(range.value("range").toString(), QString::number(i)) << where;
                EXPECT_LT(range.value("low").toDouble(), range.value("high").toDouble()) << where;
            }
        }
    }
    // The totals keep the loops from passing over missing data; adding a class or an array to the
    // file means changing them.
    EXPECT_EQ(arrays, 19);
}

TEST_F(AppDataStoreTest, OnlyLoadsAndReconfigurationsInProgressAreBusy)
{
    // Matching is exact: a lower-case first letter or a trailing space makes a status not busy,
    // and so does a store, even in progress.
    const struct
    {
        const char* status;
        bool busy;
    } cases[] = {
        {"Load:InProgress", true},   {"Reconfig:InProgress", true}, {"Load:Complete", false},
        {"Load:Error", false},       {"Store:InProgress", false},   {"load:InProgress", false},
        {"Reconfig:InProgress ", false}, {"", false},
    };
    for (const auto& c : cases) {
        QSignalSpy busy(&store, &AppDataStore::deviceBusyStateChanged);
        store.onStatusValueChanged(QString::fromLatin1(c.status));
        // One signal comes for each status, even when the busy value stays the same, as with
        // Load:Complete followed by Load:Error.
        ASSERT_EQ(busy.size(), 1) << c.status;
        EXPECT_EQ(busy.at(0).at(0).toBool(), c.busy) << c.status;
        EXPECT_EQ(AppDataStore::isBusyStatus(QString::fromLatin1(c.status)), c.busy) << c.status;
    }
}

TEST_F(AppDataStoreTest, WhileTheWizardIsActiveStatusChangesEmitNothing)
{
    QSignalSpy busy(&store, &AppDataStore::deviceBusyStateChanged);
    QSignalSpy wizard(&store, &AppDataStore::wizardActiveChanged);
    store.setWizardActive(true);
    store.setWizardActive(true);
    EXPECT_EQ(wizard.size(), 1);
    EXPECT_TRUE(store.property("wizardActive").toBool());
    store.onStatusValueChanged("Load:InProgress");
    EXPECT_TRUE(busy.isEmpty());
    // The status is dropped, not only kept silent: the busy flag does not change either.
    EXPECT_FALSE(store.deviceBusy());
    store.setWizardActive(false);
    store.onStatusValueChanged("Load:InProgress");
    // The single signal belongs to the status sent after the wizard ended; switching the wizard
    // off does not replay the one ignored before.
    EXPECT_EQ(busy.size(), 1);
}

TEST_F(AppDataStoreTest, TheSameProcessingObjectNameEmitsNothing)
{
    QSignalSpy changed(&store, &AppDataStore::poNameChanged);
    store.setPOName("PEQ1");
    store.setPOName("PEQ1");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "PEQ1");
    EXPECT_EQ(store.poName(), "PEQ1");
}

TEST_F(AppDataStoreTest, TheFlagsKeepWhatTheViewsPutIn)
{
    // The startup flag is text, not a bool; in QML the string "false" counts as true, so it has to
    // be compared with its text.
    EXPECT_EQ(store.isStartup(), "false");
    EXPECT_EQ(store.channelIndex(), 0);
    EXPECT_FALSE(store.discoveryConnectionLost());
    EXPECT_FALSE(store.getCopyPastePrg());
    store.setIsStartup("true");
    store.setChannelIndex(3);
    store.setDiscoveryConnectionLost(true);
    store.setCopyPastePrg(true);
    EXPECT_EQ(store.isStartup(), "true");
    EXPECT_EQ(store.channelIndex(), 3);
    EXPECT_TRUE(store.discoveryConnectionLost());
    EXPECT_TRUE(store.getCopyPastePrg());
}

TEST_F(AppDataStoreTest, CreationRecordsWhetherTheOfflinePresetsDatabaseExists)
{
    // The model paths are global to the process, so they are saved here and put back at the end
    // for later tests.
    const ModelPaths saved = getModelPaths();
    const std::filesystem::path folder = KstTest::makeTempFolder("app-data-store");
    ModelPaths paths = ModelPaths::inDataFolder(folder.string());
    setModelPaths(paths);
    Zq8Settings settings;
    {
        // Constructing the store is enough to write the setting; no method is called on it.
        AppDataStore missing;
        EXPECT_EQ(settings.value(SettingsKeys::IsPresetsDbAvailable).toString(), "false");
    }
    // An empty file is enough for the setting to become true, since its contents play no part.
    QFile database(QString::fromStdString(paths.presetsDatabase));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    {
        AppDataStore present;
        EXPECT_EQ(settings.value(SettingsKeys::IsPresetsDbAvailable).toString(), "true");
    }
    setModelPaths(saved);
    std::filesystem::remove_all(folder);
}

TEST_F(AppDataStoreTest, APresetLoadOnTheProcessorIsABusySpellAndAStoreIsNot)
{
    ASSERT_TRUE(logIn());
    // The fixture's store was built before logIn() ran; this one is constructed with the link
    // ready.
    AppDataStore watching;
    QSignalSpy busy(&watching, &AppDataStore::deviceBusyStateChanged);
    // The subscription's first answer is the status now.
    ASSERT_TRUE(waitUntil([&busy] { return !busy.isEmpty(); }));

    auto console = KstTest::SharedModelHost::login();
    const int beforeStore = busy.size();
    console->send("{\"method\":\"Store\",\"params\":[\"12\",\"Band\"],\"id\":\"s\"}\r\n");
    console->readUntil("\"id\":\"s\"");
    // In progress, then complete.
    ASSERT_TRUE(waitUntil([&] { return busy.size() >= beforeStore + 2; }));
    EXPECT_FALSE(watching.deviceBusy());

    // Taken after the store's signals have arrived, so the search below starts with what the load
    // causes.
    const int beforeLoad = busy.size();
    console->send("{\"method\":\"Load\",\"params\":[\"76\"],\"id\":\"l\"}\r\n");
    int busyAt = -1;
    // busyAt keeps its value between polls. The wait ends once a busy signal has been followed by
    // another and the newest is not busy: with beforeLoad 3 and signals true, false at 3 and 4,
    // busyAt is 3, the size 5 exceeds 4 and the last is false.
    ASSERT_TRUE(waitUntil([&] {
        for (int i = beforeLoad; busyAt < 0 && i < busy.size(); ++i) {
            if (busy.at(i).at(0).toBool())
                busyAt = i;
        }
        return busyAt >= 0 && busy.size() > busyAt + 1 && !busy.last().at(0).toBool();
    }));
    EXPECT_FALSE(watching.deviceBusy());
    // Covers the first status answer as well as the store's signals: none of them may have
    // reported busy.
    for (int i = 0; i < beforeLoad; ++i)
        EXPECT_FALSE(busy.at(i).at(0).toBool()) << i;
}

} // namespace

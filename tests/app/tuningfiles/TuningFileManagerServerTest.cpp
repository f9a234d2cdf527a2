// The tuning-file manager in its own thread against a real FTP server (the
// processor's store) and a real HTTP server (the tuning cloud), both on
// 127.0.0.1; one of each for the whole suite.

#include "tuningfiles/TuningFileManager.h"

#include "TuningTestSupport.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FtpTestServer.h"
#include "appsupport/HttpTestServer.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "tuningfiles/TuningFileListModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

namespace {

using TuningTest::ManagerEvents;
namespace fs = std::filesystem;

using TuningTest::Amp;
using TuningTest::Spk;

// Gives each test a fresh manager on top of two servers that outlive it. What the servers keep
// from earlier tests is kept apart in three ways: the FTP folders are wiped, the cloud paths carry
// the test's name, and the FTP log is read from a mark. Tests post work to the manager's thread
// and wait for a named event, which the recorder collects as text.
class TuningManagerServerTest : public KstTest::ClientTest
{
protected:
    static void SetUpTestSuite()
    {
        // Whether the servers came up is checked in SetUp, where a failure can be reported
        // together with their startup output.
        ftp = new KstTest::FtpTestServer();
        http = new KstTest::HttpTestServer();
    }
    static void TearDownTestSuite()
    {
        delete ftp;
        ftp = nullptr;
        delete http;
        http = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(ftp->started()) << ftp->startupOutput().toStdString();
        ASSERT_TRUE(http->started()) << http->startupOutput().toStdString();
        for (const QString& dir : {Spk, Amp}) {
            // The server's folders still hold what the previous test left there, so they are
            // emptied and made again.
            fs::remove_all(serverFolder(dir));
            fs::create_directories(serverFolder(dir));
        }
        // The HTTP server is shared, so each test publishes and counts requests below a path of
        // its own.
        cloudPrefix = QStringLiteral("/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // These values are read when the manager connects, not when it is built. Tests can
        // therefore change the password, the port or the cloud address after SetUp and still see
        // the effect at the next step.
        Zq8Settings settings;
        settings.setValue(SettingsKeys::CurrentDeviceAddress, "127.0.0.1");
        settings.setValue(SettingsKeys::FtpPort, QString::number(ftp->port()));
        settings.setValue(SettingsKeys::TuningsFtpUser, ftp->user());
        settings.setValue(SettingsKeys::TuningsFtpPassword, ftp->password());
        settings.setValue(SettingsKeys::TuningsCloudAddress, http->baseUrl() + cloudPrefix);
        // Marks the end of the earlier tests' commands in the shared log; ftpLog() starts here.
        ftpLogStart = ftp->commandLog().size();

        TuningFileManager::Options options;
        // Counts the pauses instead of sleeping, which keeps the tests fast and lets them check
        // how often the manager pauses.
        options.sleeper = [this](int) { ++pauses; };
        options.factoryCopy = [](const QString& folder) { ClientStartup::copyFactoryTunings(folder, true); };
        options.ftpReplyTimeoutMs = 10000;
        options.downloadStallTimeoutMs = 10000;
        manager = std::make_unique<TuningFileManager>(nullptr, options);
        // The recorder is attached before the thread starts, so it can't miss an early event.
        events = std::make_unique<ManagerEvents>(manager.get());
        manager->start();
    }

    void TearDown() override
    {
        // Shutdown comes first, while the recorder and the manager still exist. The recorder goes
        // next because it was built on the manager's pointer.
        manager->shutdown();
        events.reset();
        manager.reset();
    }

    // The folder names start with a slash, which mid(1) takes off. Joining a path with an absolute
    // one would throw away the server's root and point at the real file system.
    static fs::path serverFolder(const QString& dir) { return ftp->root() / dir.mid(1).toStdString(); }
    static void putOnServer(const QString& dir, const QString& name, const QByteArray& content = QByteArray())
    {
        // Empty content stands for a generated tuning that suits the folder, so this helper can't
        // place an empty file.
        TuningTest::writeFile(QString::fromStdString((serverFolder(dir) / name.toStdString()).string()),
                              content.isEmpty() ? TuningTest::tuningXml(dir) : content);
    }
    static QStringList serverFiles(const QString& dir)
    {
        return TuningTest::fileNames(QString::fromStdString(serverFolder(dir).string()));
    }
    QStringList ftpLog() const { return ftp->commandLog().mid(ftpLogStart); }

    // Runs a slot on the manager's thread, as the list model's queued signals do.
    template <typename Call>
    void run(Call call)
    {
        // The raw pointer is copied into the call, because the call runs later, after this
        // function has returned.
        TuningFileManager* target = manager.get();
        // Queued delivery runs the call on the thread the manager lives in. If the manager is
        // destroyed first, Qt drops the call.
        QMetaObject::invokeMethod(
            target, [target, call] { call(*target); }, Qt::QueuedConnection);
    }

    // Runs a step and waits for the event that ends it; the events it gave.
    template <typename Call>
    QStringList runUntil(Call call, const QString& end)
    {
        // Taken before the call is posted: a quick answer is still found, and an older event with
        // the same text is not mistaken for the new one.
        const int from = events->events.size();
        run(call);
        // A negative result means the event never came. The test goes on, but with a failure that
        // lists what did arrive.
        const int found = events->waitFor(end, from);
        EXPECT_GE(found, 0) << "no " << end.toStdString() << " in "
                            << events->events.mid(from).join(", ").toStdString();
        // The end event is included: from 5 and found 7 give three events. Without a match, -1
        // returns the rest of the list.
        return events->events.mid(from, found < 0 ? -1 : found - from + 1);
    }

    QStringList initialize()
    {
        return runUntil([](TuningFileManager& m) { m.initialize("127.0.0.1"); }, "initialized true");
    }

    // Publishes a cloud folder's manifest and files below this test's address.
    void putInCloud(const QString& cloudDir, const QByteArray& manifest, const QMap<QString, QByteArray>& files = {})
    {
        // The manifest lies in the same cloud folder as the files it names. Naming a file there
        // without passing its content makes the download of that file fail.
        http->put(cloudPrefix + cloudDir + "/ManifestMORAVEX", manifest);
        for (auto file = files.cbegin(); file != files.cend(); ++file)
            http->put(cloudPrefix + cloudDir + '/' + file.key(), file.value());
    }
    QStringList cloudRequests() const
    {
        QStringList mine;
        for (const QString& path : http->requestedPaths()) {
            // The slash after the prefix keeps out a test whose name merely begins with this
            // one's. The prefix is cut off, so expectations can be written as plain cloud paths.
            if (path.startsWith(cloudPrefix + '/'))
                mine.append(path.mid(cloudPrefix.size()));
        }
        return mine;
    }
    QStringList initializeLocally()
    {
        return runUntil([](TuningFileManager& m) { m.initialize("127.0.0.1", false); }, "initialized true");
    }
    // The page has initialised first: the local store and its stamps are known.
    QStringList updateFromCloud(const QString& end)
    {
        initializeLocally();
        return runUntil([](TuningFileManager& m) { m.onSignalUpdateFromCloud(); }, end);
    }
    QString cloudFolder(const QString& dir) const
    {
        // The folder name is simply appended, so a longer path below Cloud can be passed as well.
        return TuningTest::applicationDataFolder() + "/TuningFiles/Cloud" + dir;
    }

    static KstTest::FtpTestServer* ftp;
    static KstTest::HttpTestServer* http;
    QString cloudPrefix;
    int ftpLogStart = 0;
    // Written on the manager's thread through the sleeper and read by the test, hence atomic.
    std::atomic<int> pauses{0};
    std::unique_ptr<TuningFileManager> manager;
    std::unique_ptr<ManagerEvents> events;
};

KstTest::FtpTestServer* TuningManagerServerTest::ftp = nullptr;
KstTest::HttpTestServer* TuningManagerServerTest::http = nullptr;

// --- the processor's store

TEST_F(TuningManagerServerTest, InitialisingListsBothFoldersAndFetchesWhatTheLocalStoreLacks)
{
    // Records the log messages from the start, so that the last check can prove the password was
    // never written there.
    KstTest::MessageRecorder log;
    putOnServer(Spk, "Zed_Z_2Way_Z1_2014_1_1_1_1.xml");
    putOnServer(Amp, "Talveno_Amp_T1_2014_1_1_1_1.xml");
    const QStringList steps = initialize();
    EXPECT_TRUE(steps.contains("progress Receiving tunings..."));
    // Three events follow the 100% line, the last of them being "initialized true".
    EXPECT_EQ(steps.at(steps.size() - 4), "progress Parsing tunings...100%");
    EXPECT_EQ(TuningTest::readFile(TuningTest::localFolder(Spk) + "/Zed_Z_2Way_Z1_2014_1_1_1_1.xml"),
              TuningTest::tuningXml(Spk));
    EXPECT_EQ(events->entry("Talveno_Amp_T1_2014_1_1_1_1.xml").state(), FileInfo::Loaded);
    // This built-in file is in the local store but not on the server, which makes it NotLoaded.
    EXPECT_EQ(events->entry("Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml").state(), FileInfo::NotLoaded);
    const QStringList commands = ftpLog();
    // Both folders are listed before anything is fetched. The second listing leaves the session in
    // /AmplifierData, so the speaker folder has to be entered again before its RETR.
    EXPECT_EQ(commands.filter(QRegularExpression("^(CWD|NLST|RETR)")),
              QStringList({"CWD /SpeakerTunings", "NLST", "CWD /AmplifierData", "NLST", "CWD /SpeakerTunings",
                           "RETR Zed_Z_2Way_Z1_2014_1_1_1_1.xml", "CWD /AmplifierData",
                           "RETR Talveno_Amp_T1_2014_1_1_1_1.xml"}));
    EXPECT_TRUE(commands.contains("USER " + ftp->user()));
    EXPECT_FALSE(log.contains(ftp->password()));
}

TEST_F(TuningManagerServerTest, AWrongPasswordEndsTheInitialisationAsFailed)
{
    // SetUp stored the right password; the running manager picks up this one when it logs in.
    Zq8Settings().setValue(SettingsKeys::TuningsFtpPassword, "not the password");
    const QStringList steps =
        runUntil([](TuningFileManager& m) { m.initialize("127.0.0.1", true); }, "initialized false");
    EXPECT_TRUE(steps.contains("disconnect"));
    EXPECT_FALSE(steps.contains("initialized true"));
}

TEST_F(TuningManagerServerTest, AnApplyOfNineActionsReportsEveryStepAndChangesTheServer)
{
    putOnServer(Spk, "Zed_Z_2Way_Z1_2014_1_1_1_1.xml");
    initialize();
    // A copy of the last map the manager sent, edited the way the page would edit it.
    BrandSeriesMap map = events->map;
    // Keys are upper case. Setting the action on the first entry is enough for the whole group:
    // its nine files are all sent.
    map[qMakePair(QString("TALVENO"), QString("STRATA"))].first().setAction(FileInfo::WillAdd);
    const QStringList steps = runUntil([map](TuningFileManager& m) { m.onSignalApplyChanges(map); }, "changesApplied");
    // The percentage is rounded down from steps done out of nine: 1 gives 11, 5 gives 55 and 8
    // gives 88. With the 0% at the start that makes ten reports.
    EXPECT_EQ(steps.filter("progress"),
              QStringList({"progress Applying Changes...0%", "progress Applying Changes...11%",
                           "progress Applying Changes...22%", "progress Applying Changes...33%",
                           "progress Applying Changes...44%", "progress Applying Changes...55%",
                           "progress Applying Changes...66%", "progress Applying Changes...77%",
                           "progress Applying Changes...88%", "progress Applying Changes...100%"}));
    EXPECT_EQ(serverFiles(Spk),
              QStringList({"Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml",
                           "Talveno_Strata_2Way_ST12_LongThrow_2016_4_11_9_45.hdf",
                           "Talveno_Strata_2Way_ST12_LongThrow_WithST18_2016_4_11_9_45.xml",
                           "Talveno_Strata_2Way_ST12_WithST18_2016_4_11_9_30.xml",
                           "Talveno_Strata_Passive_ST12_2016_4_11_9_30.xml",
                           "Talveno_Strata_Passive_ST12_LongThrow_2016_4_11_9_45.xml",
                           "Talveno_Strata_Passive_ST12_LongThrow_WithST18_2016_4_11_9_45.xml",
                           "Talveno_Strata_Passive_ST12_WithST18_2016_4_11_9_30.xml",
                           "Talveno_Strata_Subwoofer_ST18_2016_4_11_10_0.hdf", "Zed_Z_2Way_Z1_2014_1_1_1_1.xml"}));
    // The upload must arrive byte for byte, so a binary .hdf file is compared with the built-in
    // one.
    EXPECT_EQ(
        TuningTest::readFile(
            QString::fromStdString((serverFolder(Spk) / "Talveno_Strata_Subwoofer_ST18_2016_4_11_10_0.hdf").string())),
        TuningTest::readFile(":/TuningFiles/Local/SpeakerTunings/Talveno_Strata_Subwoofer_ST18_2016_4_11_10_0.hdf"));

    // Removing the same group takes the nine files away again.
    initialize();
    // The map is taken again after the new initialisation, since the earlier copy still has the
    // states from before the upload.
    map = events->map;
    map[qMakePair(QString("TALVENO"), QString("STRATA"))].first().setAction(FileInfo::WillRemove);
    runUntil([map](TuningFileManager& m) { m.onSignalApplyChanges(map); }, "changesApplied");
    EXPECT_EQ(serverFiles(Spk), QStringList({"Zed_Z_2Way_Z1_2014_1_1_1_1.xml"}));
}

TEST_F(TuningManagerServerTest, AnApplyWithoutChangesSendsNothing)
{
    initialize();
    const int commands = ftpLog().size();
    // Initialising may pause too, so only the difference counts.
    const int paused = pauses.load();
    const BrandSeriesMap map = events->map;
    const QStringList steps =
        runUntil([map](TuningFileManager& m) { m.onSignalApplyChanges(map); }, "initialized true");
    // An apply with nothing to do ends with "initialized true" and not with "changesApplied", and
    // it reports no progress.
    EXPECT_EQ(steps, QStringList({"initialized true"}));
    EXPECT_EQ(pauses.load(), paused + 1);
    // Gives a command sent late time to reach the server's log before the count is compared.
    KstTest::runEvents(100);
    EXPECT_EQ(ftpLog().size(), commands);
}

TEST_F(TuningManagerServerTest, AResetWhenTheProcessorHoldsTheBuiltInLibraryEndsAtOnceAndKeepsItsCustomFiles)
{
    // Puts the complete built-in library on the server with its original content, so the reset
    // finds nothing to send or delete there.
    for (const QString& dir : {Spk, Amp}) {
        for (const QString& name : TuningTest::builtInTunings(dir))
            putOnServer(dir, name, TuningTest::readFile(":/TuningFiles/Local" + dir + '/' + name));
    }
    putOnServer(Spk, "Custom_Custom_Mine_X_2020_1_1_1_1.xml");
    initialize();
    const QStringList before = serverFiles(Spk);
    const QStringList steps = runUntil([](TuningFileManager& m) { m.onSignalResetTunings(); }, "tuningsReset");
    // No "Resetting remote tunings" step appears, because the processor needs no change.
    EXPECT_EQ(steps, QStringList({"progress Resetting local tunings...", "tuningsReset"}));
    EXPECT_EQ(serverFiles(Spk), before);
    EXPECT_TRUE(before.contains("Custom_Custom_Mine_X_2020_1_1_1_1.xml"));
    TuningTest::expectBuiltInLibraryInStores();
}

TEST_F(TuningManagerServerTest, AResetTakesOtherFilesOffTheProcessorAndPutsTheBuiltInOnesThere)
{
    // Two versions of one tuning, which differ only in the stamp; the reset has to delete both.
    putOnServer(Spk, "Zed_Z_2Way_Z1_2014_1_1_1_1.xml");
    putOnServer(Spk, "Zed_Z_2Way_Z1_2015_1_1_1_1.xml");
    putOnServer(Amp, "Custom_Custom_Mine_2020_1_1_1_1.xml");
    initialize();
    const QStringList steps = runUntil([](TuningFileManager& m) { m.onSignalResetTunings(); }, "tuningsReset");
    EXPECT_EQ(steps.last(), "tuningsReset");
    // The remote part counts up to 100% just before the end event.
    EXPECT_EQ(steps.at(steps.size() - 2), "progress Resetting remote tunings...100%");
    for (const QString& dir : {Spk, Amp}) {
        QStringList expected = TuningTest::builtInTunings(dir);
        if (dir == Amp)
            expected.prepend("Custom_Custom_Mine_2020_1_1_1_1.xml");
        EXPECT_EQ(serverFiles(dir), expected);
    }
}

TEST_F(TuningManagerServerTest, ThePageModelShowsTheGroupsAndInitialisesAgainAfterAnApply)
{
    // The model lives on the test's thread and the manager on its own, so each answer needs the
    // event loop that waitUntil runs.
    TuningFileListModel model(manager.get(), nullptr);
    QSignalSpy initialized(&model, &TuningFileListModel::initialized);
    QStringList brands;
    QObject::connect(&model, &TuningFileListModel::brandList, [&brands](const QStringList& list) { brands = list; });
    model.initializeModel();
    ASSERT_TRUE(KstTest::waitUntil([&] { return initialized.count() == 1; }));
    EXPECT_TRUE(initialized.at(0).at(0).toBool());
    // "Show All" leads the list. Talveno comes before Ormun, so unlike the rows the brands are not
    // in alphabetical order.
    EXPECT_EQ(brands.mid(0, 3), QStringList({"Show All", "Talveno", "Ormun"}));
    int strata = -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), TuningFileListModel::BrandSeriesRole).toString() == "Talveno / Strata")
            strata = row;
    }
    // Stops here if the group is absent, before -1 is used as a row.
    ASSERT_GE(strata, 0);
    EXPECT_EQ(model.data(model.index(strata), TuningFileListModel::AddRemoveRole).toString(), "Add");
    ASSERT_TRUE(model.setData(model.index(strata), FileInfo::WillAdd, TuningFileListModel::ActionRole));
    model.applyChanges();
    // Nothing here asks for the second initialisation; the model starts it by itself once the
    // changes are applied.
    ASSERT_TRUE(KstTest::waitUntil([&] { return initialized.count() == 2; }));
    EXPECT_TRUE(initialized.at(1).at(0).toBool());
    // The row number still holds, because an upload changes the states of the groups and not which
    // groups there are.
    EXPECT_EQ(model.data(model.index(strata), TuningFileListModel::StateRole).toString(), FileInfo::Loaded);
    EXPECT_EQ(model.data(model.index(strata), TuningFileListModel::AddRemoveRole).toString(), "Remove");
}

TEST_F(TuningManagerServerTest, AnApplyOrResetAfterTheServerClosedTheIdleSessionLogsInAndListsAgainFirst)
{
    // A server that ends a session after a second of silence.
    KstTest::FtpTestServer closing(1);
    ASSERT_TRUE(closing.started()) << closing.startupOutput().toStdString();
    // The same mapping as serverFolder(), for this test's own server.
    const auto folder = [&closing](const QString& dir) { return closing.root() / dir.mid(1).toStdString(); };
    for (const QString& dir : {Spk, Amp})
        fs::create_directories(folder(dir));
    const QString zed = "Zed_Z_2Way_Z1_2014_1_1_1_1.xml";
    TuningTest::writeFile(QString::fromStdString((folder(Spk) / zed.toStdString()).string()),
                          TuningTest::tuningXml(Spk));
    Zq8Settings settings;
    // Points the manager at the closing server. This is in time, since it has not connected yet.
    settings.setValue(SettingsKeys::FtpPort, QString::number(closing.port()));
    settings.setValue(SettingsKeys::TuningsFtpUser, closing.user());
    settings.setValue(SettingsKeys::TuningsFtpPassword, closing.password());
    std::atomic<int> closed{0};
    QObject here;
    // The context object belongs to the test's thread, so the count goes up while waitUntil runs
    // events.
    QObject::connect(manager.get(), &TuningFileManager::disconnected, &here, [&closed] { ++closed; });
    // Keeps the steps that show a new login, and errors, which must not appear; progress is left
    // out.
    const auto relogin = [](const QStringList& steps) {
        return steps.filter(QRegularExpression("^(connect|list|error)"));
    };
    const QStringList again({"connect 127.0.0.1", "list " + Spk, "list " + Amp});

    initialize();
    // Waits until the manager has noticed the closed session, so the apply really starts without a
    // connection.
    ASSERT_TRUE(KstTest::waitUntil([&closed] { return closed.load() == 1; }, 10000));
    BrandSeriesMap map = events->map;
    map[qMakePair(QString("TALVENO"), QString("STRATA"))].first().setAction(FileInfo::WillAdd);
    QStringList steps = runUntil([map](TuningFileManager& m) { m.onSignalApplyChanges(map); }, "changesApplied");
    EXPECT_EQ(relogin(steps), again);
    const QStringList applied = TuningTest::fileNames(QString::fromStdString(folder(Spk).string()));
    // The nine Strata files and the Zed file that was there before.
    EXPECT_EQ(applied.size(), 10) << applied.join(' ').toStdString();

    // The apply opened a second session. That one has to end as well before the reset can show the
    // same recovery.
    ASSERT_TRUE(KstTest::waitUntil([&closed] { return closed.load() == 2; }, 10000));
    steps = runUntil([](TuningFileManager& m) { m.onSignalResetTunings(); }, "tuningsReset");
    EXPECT_EQ(relogin(steps), again);
    // The processor's listing was known again: its own file went.
    EXPECT_EQ(TuningTest::fileNames(QString::fromStdString(folder(Spk).string())), TuningTest::builtInTunings(Spk));
}

// --- the tuning cloud

TEST_F(TuningManagerServerTest, AManifestNamesItsFilesOneALineAndNewerFilesAreMerged)
{
    const QString a = "A_2014_1_1_1_1.hdf";
    const QString b = "B_2014_1_1_1_1.hdf";
    // Line ends of both kinds, an empty line, a line of blanks and a last name without a line end
    // must still give exactly two names.
    putInCloud("/sb-speaker-tunings", "A_2014_1_1_1_1.hdf\r\n\r\n   \r\nB_2014_1_1_1_1.hdf",
               {{a, TuningTest::hdfFile(a, TuningTest::tuningXml(Spk))},
                {b, TuningTest::hdfFile(b, TuningTest::tuningXml(Spk))}});
    putInCloud("/sb-amplifier-data", "\n");
    const QStringList steps = updateFromCloud("updatedFromCloud");
    EXPECT_EQ(steps.filter("progress"),
              QStringList({"progress Checking for updates...", "progress Downloading updates..."}));
    EXPECT_FALSE(steps.join('\n').contains("error"));
    // Both manifests are read before the first file is fetched, and the amplifier manifest, a lone
    // line end, leads to no download.
    EXPECT_EQ(cloudRequests(), QStringList({"/sb-speaker-tunings/ManifestMORAVEX", "/sb-amplifier-data/ManifestMORAVEX",
                                            "/sb-speaker-tunings/" + a, "/sb-speaker-tunings/" + b}));
    EXPECT_EQ(TuningTest::readFile(TuningTest::localFolder(Spk) + '/' + a),
              TuningTest::hdfFile(a, TuningTest::tuningXml(Spk)));
    EXPECT_TRUE(QFile::exists(TuningTest::localFolder(Spk) + '/' + b));
    // After the merge the download folders are gone, but the speaker manifest is kept, in a folder
    // that itself bears the manifest's name.
    EXPECT_FALSE(QFileInfo::exists(cloudFolder(Spk)));
    EXPECT_FALSE(QFileInfo::exists(cloudFolder(Amp)));
    EXPECT_TRUE(QFileInfo::exists(cloudFolder("/ManifestMORAVEX/SpeakerTunings/ManifestMORAVEX")));
}

TEST_F(TuningManagerServerTest, OnlyACloudFileNewerThanTheLocalVersionIsFetchedAndItReplacesThatVersion)
{
    // The stamp at the end of the name decides. This one equals the local version, the next is
    // from 2015 against a local 2016, and the last is from 2017 against 2016_3_1_8_0.
    const QString sameStamp = "Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml";
    const QString older = "Talveno_Strata_Subwoofer_ST18_2015_1_1_0_0.hdf";
    const QString newer = "Ormun_K-Lume_K4-1200_2017_1_1_1_1.xml";
    // The file with the same stamp is published with different content, so fetching it by mistake
    // would also show in the comparison at the end.
    putInCloud("/sb-speaker-tunings", (sameStamp + '\n' + older).toUtf8(), {{sameStamp, "<SpeakerTuning/>"}});
    putInCloud("/sb-amplifier-data", newer.toUtf8(), {{newer, "<AmplifierData Brand='Ormun'/>"}});
    updateFromCloud("updatedFromCloud");
    EXPECT_EQ(cloudRequests().filter("Talveno"), QStringList());
    EXPECT_TRUE(cloudRequests().contains("/sb-amplifier-data/" + newer));
    EXPECT_EQ(TuningTest::readFile(TuningTest::localFolder(Amp) + '/' + newer), "<AmplifierData Brand='Ormun'/>");
    // The new version has another file name, so replacing means that the old file must be deleted
    // too.
    EXPECT_FALSE(QFile::exists(TuningTest::localFolder(Amp) + "/Ormun_K-Lume_K4-1200_2016_3_1_8_0.xml"));
    EXPECT_EQ(TuningTest::readFile(TuningTest::localFolder(Spk) + '/' + sameStamp),
              TuningTest::readFile(":/TuningFiles/Local/SpeakerTunings/" + sameStamp));

    // Nothing newer: no download, the cloud folders stay empty.
    const QStringList steps = updateFromCloud("initialized true");
    // The 2017 file is now the local version, so the same manifests offer nothing newer. The
    // update then ends with "initialized true" alone.
    EXPECT_FALSE(steps.contains("updatedFromCloud"));
    EXPECT_FALSE(steps.contains("progress Downloading updates..."));
    // The download folder remains here, unlike after a merge, which removes it.
    EXPECT_TRUE(QFileInfo(cloudFolder(Spk)).isDir());
    EXPECT_TRUE(TuningTest::fileNames(cloudFolder(Spk)).isEmpty());
}

TEST_F(TuningManagerServerTest, ValidationModeReadsTheTestFolders)
{
    const QString name = "Vee_V_2Way_V1_2014_1_1_1_1.xml";
    putInCloud("/sb-speaker-tunings-test", name.toUtf8(), {{name, "<SpeakerTuning/>"}});
    putInCloud("/sb-amplifier-data-test", "");
    // Set before the update, because the mode decides which cloud folders are asked; the files
    // still go to the usual local folder.
    manager->setValidationMode(true);
    updateFromCloud("updatedFromCloud");
    EXPECT_EQ(cloudRequests(),
              QStringList({"/sb-speaker-tunings-test/ManifestMORAVEX", "/sb-amplifier-data-test/ManifestMORAVEX",
                           "/sb-speaker-tunings-test/" + name}));
    EXPECT_TRUE(QFile::exists(TuningTest::localFolder(Spk) + '/' + name));
}

TEST_F(TuningManagerServerTest, CorruptAndFailedCloudFilesAreNotMerged)
{
    const QString good = "Good_S_2Way_G_2014_1_1_1_1.hdf";
    const QString corrupt = "Bad_S_2Way_B_2014_1_1_1_1.hdf";
    // Well-formed XML, but with the amplifier root element in the speaker folder.
    const QString wrongRoot = "Wrong_S_2Way_W_2014_1_1_1_1.xml";
    // Named in the manifest but never published, so its download fails.
    const QString missing = "Gone_S_2Way_X_2014_1_1_1_1.xml";
    QByteArray damaged = TuningTest::hdfFile(corrupt, TuningTest::tuningXml(Spk));
    // Flips one bit of the last byte. The length stays the same, so only a check of the content
    // can find the damage.
    damaged[damaged.size() - 1] = damaged[damaged.size() - 1] ^ 0x20;
    putInCloud("/sb-speaker-tunings", (good + '\n' + corrupt + '\n' + wrongRoot + '\n' + missing).toUtf8(),
               {{good, TuningTest::hdfFile(good, TuningTest::tuningXml(Spk))},
                {corrupt, damaged},
                {wrongRoot, "<AmplifierData/>"}});
    putInCloud("/sb-amplifier-data", "");
    const QStringList steps = updateFromCloud("updatedFromCloud");
    // One error covers the whole update, however many files failed. The update still ends as done,
    // because the good file was merged.
    EXPECT_EQ(steps.filter("error"), QStringList({"error " + TuningFileManager::CloudErrorText}));
    EXPECT_TRUE(QFile::exists(TuningTest::localFolder(Spk) + '/' + good));
    for (const QString& name : {corrupt, wrongRoot, missing})
        EXPECT_FALSE(QFile::exists(TuningTest::localFolder(Spk) + '/' + name)) << name.toStdString();
}

TEST_F(TuningManagerServerTest, AnUnreachableOrRefusedCloudEndsWithTheConnectionError)
{
    // Listening for a moment gets a free port from the system; once closed, it refuses
    // connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // Among them are the port just closed, a name in the reserved .invalid domain, which never
    // resolves, and a scheme other than HTTP.
    const QString addresses[] = {QStringLiteral("http://127.0.0.1:%1").arg(closedPort), QString(),
                                 QStringLiteral("http://example.invalid"), QStringLiteral("ftp://127.0.0.1")};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        Zq8Settings().setValue(SettingsKeys::TuningsCloudAddress, address);
        const QStringList steps = updateFromCloud("initialized true");
        // The failure is reported once and followed by "initialized true", so the page can go on
        // with the local files. The steps of the local initialisation before it are not in this
        // list.
        EXPECT_EQ(steps, QStringList({"progress Checking for updates...", "error " + TuningFileManager::CloudErrorText,
                                      "initialized true"}));
        EXPECT_EQ(TuningFileManager::CloudErrorText,
                  "Failed to connect to update server. Please check your internet connection and try again.");
    }
}

} // namespace

// The tuning-file manager used as a plain object on the test's thread (its own
// thread not started): the FTP thread's replies are handed to its slots by the
// test and its FTP requests are recorded, so every step can be looked at.

#include "tuningfiles/TuningFileManager.h"

#include "TuningTestSupport.h"
#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"
#include "startup/ClientStartup.h"
#include "tuning/TuningOrder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using TuningTest::Amp;
using TuningTest::ManagerEvents;
using TuningTest::Spk;

// --- names

struct NameCase
{
    const char* name;
    const char* base;
    // Empty, like base, when the name has too few fields to hold both a base and a stamp.
    const char* stamp;
};

// The name is split at underscores after its folder and last suffix are dropped. The last five
// fields form the stamp and the rest the base, so six fields are the least that give a result:
// "x_1_2_3_4_5" works, while the five fields of "a_2014_1_1_1" leave both empty. A doubled
// underscore is an empty field, which is why "Q__2020_..." has the base "Q_". Only one suffix
// goes, so ".tar" stays in the stamp; the text is not checked for being a date here.
TEST(TuningFileNamesTest, BaseNameAndStampAreTheFieldsBeforeAndOfTheLastFive)
{
    const NameCase cases[] = {
        {"Brand_Series_2Way_Model_BA_2014_1_16_19_32.hdf", "Brand_Series_2Way_Model_BA", "2014_1_16_19_32"},
        {"A_B_C.hdf", "", ""},
        {"a_2014_1_1_1.xml", "", ""},
        {"x_1_2_3_4_5.xml", "x", "1_2_3_4_5"},
        {"/some/folder/Q__2020_12_31_23_59.xml", "Q_", "2020_12_31_23_59"},
        {"Q_2020_12_31_23_59.tar.hdf", "Q", "2020_12_31_23_59.tar"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TuningFileManager::extractBaseName(c.name), QString(c.base));
        EXPECT_EQ(TuningFileManager::extractTimestamp(c.name), QString(c.stamp));
    }
    // Invalid for two reasons: the first name has too few fields, the second has exactly five,
    // none of them numbers.
    EXPECT_FALSE(TuningFileManager::extractDateTime("A_B_C.hdf").isValid());
    EXPECT_FALSE(TuningFileManager::extractDateTime("a_b_c_d_e.hdf").isValid());
}

TEST(TuningFileNamesTest, TheStampIsALocalDateTime)
{
    // TZ is process-wide, so it is put back before any expectation runs and later tests see the
    // zone they started with.
    const QByteArray previous = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when restoring.
    const bool hadPrevious = qEnvironmentVariableIsSet("TZ");
    // A POSIX zone five hours behind UTC with no daylight rule, so the expected offset does not
    // depend on the date or on installed zone data.
    qputenv("TZ", "EST5");
    // Makes the C library read the changed TZ.
    tzset();
    const QDateTime time = TuningFileManager::extractDateTime("Brand_Series_2Way_Model_BA_2014_1_16_19_32.hdf");
    // Converted while EST5 still applies, since a local time finds its offset through the current
    // zone. 19:32 plus five hours is 00:32 on the next day, hence the 17th below.
    const QDateTime utc = time.toUTC();
    if (hadPrevious)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(time.date(), QDate(2014, 1, 16));
    EXPECT_EQ(time.time(), QTime(19, 32));
    EXPECT_EQ(utc, QDateTime(QDate(2014, 1, 17), QTime(0, 32), Qt::UTC));
}

// A taken name needs a base, five numeric fields and a lower-case ".hdf" or ".xml". The refused
// ones each break one rule: path separators, "..", a missing or non-numeric field, an empty base,
// a wrong suffix, or a control character.
TEST(TuningFileNamesTest, OnlyPlainTuningFileNamesAreTaken)
{
    const char* const taken[] = {"Brand_Series_2Way_Model_BA_2014_1_16_19_32.hdf", "A_2014_1_1_1_1.xml",
                                 "Ormun_K-Lume_K4-1200_2016_3_1_8_0.xml"};
    for (const char* name : taken)
        EXPECT_TRUE(TuningFileManager::isTuningFileName(name)) << name;
    // QString rather than char pointers, because one name holds a NUL. Its length of 19 is passed
    // explicitly; otherwise the text would end after "A".
    const QString refused[] = {"../x_2014_1_1_1_1.hdf",
                               "x/y_2014_1_1_1_1.hdf",
                               "x\\y_2014_1_1_1_1.hdf",
                               "a..b_2014_1_1_1_1.xml",
                               "A_B_C.hdf",
                               "_2014_1_1_1_1.hdf",
                               "A_2014_1_1_1.hdf",
                               "A_2014_1_1_1_x.hdf",
                               "A_2014_1_1_1_1.txt",
                               "A_2014_1_1_1_1.XML",
                               "A_2014_1_1_1_1.hdf\r",
                               QString("A\x01_2014_1_1_1_1.hdf"),
                               QString::fromUtf8("A\0_2014_1_1_1_1.hdf", 19),
                               "",
                               ".."};
    for (const QString& name : refused)
        EXPECT_FALSE(TuningFileManager::isTuningFileName(name)) << name.toStdString();
}

// States and actions are separate sets of texts. A text from the wrong set leaves the value as it
// was, and setAction also reports that by returning false.
TEST(FileInfoTest, SettersTakeOnlyTheirTexts)
{
    FileInfo info("SPK", "Brand", "", FileInfo::Loaded, FileInfo::NoChange, "Brand_x.xml");
    // NoChange is an action text, so the state stays Loaded.
    info.setState(FileInfo::NoChange);
    EXPECT_EQ(info.state(), FileInfo::Loaded);
    info.setState(FileInfo::HasUpdate);
    EXPECT_TRUE(info.hasUpdate());
    EXPECT_FALSE(info.setAction("Foo"));
    EXPECT_EQ(info.action(), FileInfo::NoChange);
    EXPECT_TRUE(info.setAction(FileInfo::WillRemove));
    EXPECT_EQ(info.action(), FileInfo::WillRemove);
    // An empty series still leaves the separator behind the brand.
    EXPECT_EQ(info.brandSeries(), QStringLiteral("Brand / "));
    EXPECT_TRUE(info.matchesFilter(FileInfo::ShowAll));
    EXPECT_TRUE(info.matchesFilter("Brand"));
    // The brand filter compares case, unlike the map's keys, which are upper case.
    EXPECT_FALSE(info.matchesFilter("BRAND"));
}

// --- the manager step by step

class TuningManagerStepTest : public KstTest::ClientTest
{
protected:
    void SetUp() override
    {
        TuningFileManager::Options options;
        // Records each pause instead of sleeping, so tests run without delay and can check how
        // long the manager would have waited.
        options.sleeper = [this](int ms) { pauses.append(ms); };
        options.factoryCopy = [](const QString& folder) { ClientStartup::copyFactoryTunings(folder, true); };
        manager = std::make_unique<TuningFileManager>(nullptr, options);
        // Attached before any initialize call, so the recording has the manager's first event too.
        events = std::make_unique<ManagerEvents>(manager.get());
    }

    // A full initialisation against a processor listing these files; every
    // file the manager asks for is answered with a document of its kind.
    void initializeWith(const QStringList& speakers, const QStringList& amplifiers)
    {
        // The true asks for a fresh listing of the processor's folders; the four calls then play
        // the FTP thread's replies in the order the manager expects them.
        manager->initialize("127.0.0.1", true);
        manager->onConnected();
        manager->onFileList(Spk, speakers);
        manager->onFileList(Amp, amplifiers);
        // Counts from the first "get" recorded in the test, not in this call. A test may therefore
        // call the helper repeatedly only while its earlier runs fetched nothing, as the state
        // test checks in each round.
        int answered = 0;
        for (;;) {
            // Read again in each round, because answering one file can make the manager ask for
            // the next.
            const QStringList gets = events->starting("get ");
            if (answered == gets.size())
                break;
            // Drops the four characters of "get ". For "/SpeakerTunings/x.xml" section 0 is the
            // empty text before the first slash, so sections 0 to 1 give "/SpeakerTunings" and
            // section 2 onwards gives "x.xml".
            const QString path = gets.at(answered++).mid(4);
            const QString dir = path.section('/', 0, 1);
            manager->onFileData(TuningTest::tuningXml(dir), dir, path.section('/', 2));
        }
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(events->events.last(), "initialized true");
    }

    // Runs the queued FTP actions as if each succeeded; the events from `from` on.
    QStringList finishActions(int from)
    {
        // An action waits for its reply as long as its request is the last event. The trailing
        // space in "update " keeps "updatedFromCloud" from counting as one. The loop ends on a
        // closing event such as "changesApplied" or "initialized false".
        while (events->events.last().startsWith("put ") || events->events.last().startsWith("remove ")
               || events->events.last().startsWith("update "))
            manager->onActionFinished();
        return events->events.mid(from);
    }

    // Declared before the manager and so destroyed after it, because the sleeper writes to this
    // list. The recorder, declared last, goes first.
    QList<int> pauses;
    std::unique_ptr<TuningFileManager> manager;
    std::unique_ptr<ManagerEvents> events;
};

// The empty name, the path and the text file are passed over without an error. Of the two proper
// speaker names only Zed's is fetched, as the store already has a version of the Talveno tuning.
TEST_F(TuningManagerStepTest, AFullInitialisationListsBothFoldersAndFetchesWhatTheStoreLacks)
{
    initializeWith({"", "../x_2014_1_1_1_1.hdf", "notes.txt", "Zed_Z_2Way_Z1_2014_1_1_1_1.xml",
                    "Talveno_Strata_2Way_ST12_2017_1_1_0_0.xml"},
                   {"Zed_Amp_A1_2014_1_1_1_1.xml"});
    EXPECT_EQ(events->starting("list "), QStringList({"list /SpeakerTunings", "list /AmplifierData"}));
    EXPECT_EQ(events->starting("get "), QStringList({"get /SpeakerTunings/Zed_Z_2Way_Z1_2014_1_1_1_1.xml",
                                                     "get /AmplifierData/Zed_Amp_A1_2014_1_1_1_1.xml"}));
    // What arrives is stored unchanged under the processor's name.
    EXPECT_EQ(TuningTest::readFile(TuningTest::localFolder(Spk) + "/Zed_Z_2Way_Z1_2014_1_1_1_1.xml"),
              TuningTest::tuningXml(Spk));
    EXPECT_EQ(events->entry("Zed_Z_2Way_Z1_2014_1_1_1_1.xml").state(), FileInfo::Loaded);
    EXPECT_EQ(events->entry("Zed_Amp_A1_2014_1_1_1_1.xml").type(), QStringLiteral("AMP"));
    // A newer version on the processor is not fetched: the local one is "Loaded".
    EXPECT_EQ(events->entry("Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml").state(), FileInfo::Loaded);
    const QStringList progress = events->starting("progress ");
    EXPECT_EQ(progress.mid(0, 3), QStringList({"progress Initializing...", "progress Connecting to remote server...",
                                               "progress Receiving tunings..."}));
    EXPECT_EQ(progress.last(), "progress Parsing tunings...100%");
    // A full run ends with the map, the brands and "initialized true"; this takes the first two of
    // those three.
    EXPECT_EQ(events->events.mid(events->events.size() - 3, 2),
              QStringList({"map " + QString::number(events->map.size()), "brands " + events->brands.join('|')}));
    EXPECT_EQ(pauses, QList<int>({500}));
}

// The state says whether the local file could improve on the processor's. A remote stamp one
// minute older, 9:29 against 9:30, gives HasUpdate; an equal or newer one gives Loaded, and no
// remote version gives NotLoaded.
TEST_F(TuningManagerStepTest, AnEntrysStateComparesItsStampWithTheProcessorsVersion)
{
    struct Case
    {
        QStringList remote;
        QString state;
    };
    const QString local = "Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml";
    const Case cases[] = {
        {{"Talveno_Strata_2Way_ST12_2016_4_11_9_29.xml"}, FileInfo::HasUpdate},
        {{local}, FileInfo::Loaded},
        {{"Talveno_Strata_2Way_ST12_2017_1_1_0_0.xml"}, FileInfo::Loaded},
        {{}, FileInfo::NotLoaded},
        // Of two versions on the processor the first in name order counts.
        {{"Talveno_Strata_2Way_ST12_2017_1_1_0_0.xml", "Talveno_Strata_2Way_ST12_2015_1_1_0_0.xml"},
         FileInfo::HasUpdate},
    };
    // One manager serves all cases, so this also shows that each full listing replaces the one
    // before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.join(' ').toStdString());
        initializeWith(c.remote, {});
        EXPECT_EQ(events->entry(local).state(), c.state);
        EXPECT_TRUE(events->starting("get ").isEmpty());
    }
}

// "Show All" comes first, then the maker's own brand if the library has it, then the others. With
// an own brand from the library Ormun stands before Brixhall; for an unknown maker the two change
// places.
TEST_F(TuningManagerStepTest, CustomFilesStayOutOfTheEntriesAndBrandsWhichFollowTheMakersOrder)
{
    struct Case
    {
        QString own;
        QStringList brands;
    };
    const Case cases[] = {
        {"Talveno", {"Show All", "Talveno", "Ormun", "Brixhall", "Mervane", "Pelloq"}},
        {"Mervane", {"Show All", "Mervane", "Ormun", "Brixhall", "Pelloq", "Talveno"}},
        {"Nobody", {"Show All", "Brixhall", "Ormun", "Mervane", "Pelloq", "Talveno"}},
    };
    // The own brand is a process-wide setting. The loop uses only non-fatal expectations, so the
    // restoring call after it is reached even when a case fails.
    const Kst::OxaString previous = OwnSpeakerBrand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own.toStdString());
        setOwnSpeakerBrand(c.own.toStdString());
        // No listing is asked for, and this manager has not seen a processor yet, so every entry
        // checked below is NotLoaded.
        manager->initialize("127.0.0.1", false);
        EXPECT_EQ(events->brands, c.brands);
    }
    setOwnSpeakerBrand(previous);
    for (auto group = events->map.cbegin(); group != events->map.cend(); ++group) {
        EXPECT_NE(group.key().first, "CUSTOM");
        for (const FileInfo& info : group.value()) {
            // Keys hold brand and series in upper case, while the entries keep their own spelling.
            EXPECT_EQ(group.key(), qMakePair(info.brand().toUpper(), info.series().toUpper()));
            EXPECT_EQ(info.state(), FileInfo::NotLoaded);
        }
    }
    EXPECT_EQ(events->map.value(qMakePair(QString("TALVENO"), QString("STRATA"))).size(), 9);
}

TEST_F(TuningManagerStepTest, WithoutAFullListingTheLastProcessorViewIsUsedUntilItDisconnects)
{
    const QString local = "Talveno_Strata_2Way_ST12_2016_4_11_9_30.xml";
    initializeWith({local}, {});
    const int listed = events->starting("list ").size();
    manager->initialize("127.0.0.1", false);
    EXPECT_EQ(events->entry(local).state(), FileInfo::Loaded);
    // The second run added no "list" request, so its Loaded state came from the remembered
    // listing.
    EXPECT_EQ(events->starting("list ").size(), listed);
    // Forgets that listing; the same call as before now finds no processor version.
    manager->onDisconnected();
    manager->initialize("127.0.0.1", false);
    EXPECT_EQ(events->entry(local).state(), FileInfo::NotLoaded);
}

// A group of three versions of one series: "Loaded", "Has Update" and "Not Loaded".
class TuningManagerApplyTest : public TuningManagerStepTest
{
protected:
    // A is on both sides with the same stamp, B is newer locally than the processor's OldB, and C
    // exists only locally.
    static inline const QString A = "Qa_Grp1_2Way_A_2015_1_1_1_1.xml";
    static inline const QString B = "Qa_Grp1_2Way_B_2015_1_1_1_1.xml";
    static inline const QString OldB = "Qa_Grp1_2Way_B_2014_1_1_1_1.xml";
    static inline const QString C = "Qa_Grp1_2Way_C_2015_1_1_1_1.xml";

    // The base SetUp has to create the manager first. The local files are then written before the
    // initialisation, so that its scan of the store finds them and forms the group.
    void SetUp() override
    {
        TuningManagerStepTest::SetUp();
        for (const QString& name : {A, B, C})
            TuningTest::writeFile(TuningTest::localFolder(Spk) + '/' + name, TuningTest::tuningXml(Spk));
        initializeWith({A, OldB}, {});
    }

    // The received map with the group's action set; where the apply's events start.
    BrandSeriesMap withGroupAction(const QString& action)
    {
        // Changes a copy, so the recorded map keeps its actions for the next call.
        BrandSeriesMap map = events->map;
        FileInfoList& group = map[qMakePair(QString("QA"), QString("GRP1"))];
        EXPECT_EQ(group.size(), 3);
        // Only the first entry is marked; the manager takes its action for the whole group, as the
        // tests below show for B and C.
        group.first().setAction(action);
        return map;
    }
};

// Update replaces OldB by B and uploads the absent C. Remove deletes only the Loaded A and leaves
// OldB. Add uploads B and C and does not touch OldB. Progress is finished actions over queued
// ones, so two actions give 0, 50 and 100 percent.
TEST_F(TuningManagerApplyTest, EachGroupActionQueuesWhatItsEntriesStatesCallFor)
{
    const QString spk = "/SpeakerTunings/";
    struct Case
    {
        QString action;
        QStringList events;
    };
    const Case cases[] = {
        {FileInfo::WillUpdate,
         {"progress Applying Changes...0%", "update " + spk + OldB + ' ' + B, "progress Applying Changes...50%",
          "put " + spk + C, "progress Applying Changes...100%", "changesApplied"}},
        {FileInfo::WillRemove,
         {"progress Applying Changes...0%", "remove " + spk + A, "progress Applying Changes...100%", "changesApplied"}},
        {FileInfo::WillAdd,
         {"progress Applying Changes...0%", "put " + spk + B, "progress Applying Changes...50%", "put " + spk + C,
          "progress Applying Changes...100%", "changesApplied"}},
        {FileInfo::NoChange, {"initialized true"}},
    };
    // No case sends a new map, so each starts from the same three states.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        const int from = events->events.size();
        pauses.clear();
        manager->onSignalApplyChanges(withGroupAction(c.action));
        EXPECT_EQ(finishActions(from), c.events);
        // With nothing to do, the manager makes one pause and reports "initialized true" instead
        // of "changesApplied".
        EXPECT_EQ(pauses.size(), c.action == FileInfo::NoChange ? 1 : 0);
    }
}

// C is deleted after the initialisation, so the map still lists it. The failure shows only when
// C's turn comes: B has gone up by then, and the run ends at 50 percent with the error followed by
// "initialized false".
TEST_F(TuningManagerApplyTest, ALocalFileThatCannotBeReadEndsTheApplyWithAnError)
{
    QFile::remove(TuningTest::localFolder(Spk) + '/' + C);
    const int from = events->events.size();
    manager->onSignalApplyChanges(withGroupAction(FileInfo::WillAdd));
    EXPECT_EQ(
        finishActions(from),
        QStringList({"progress Applying Changes...0%", "put /SpeakerTunings/" + B, "progress Applying Changes...50%",
                     "error Failed to read the local tuning file " + C + ".", "initialized false"}));
}

// B's upload fails while C still waits. The second apply, which has no actions of its own, would
// send C if the queue had survived.
TEST_F(TuningManagerApplyTest, AnFtpFailureDropsWhatIsStillQueued)
{
    manager->onSignalApplyChanges(withGroupAction(FileInfo::WillAdd));
    manager->onError("File upload failed: 553 Could not create file.");
    EXPECT_EQ(events->events.mid(events->events.size() - 2), QStringList({"disconnect", "initialized false"}));
    const int from = events->events.size();
    manager->onSignalApplyChanges(withGroupAction(FileInfo::NoChange));
    EXPECT_EQ(finishActions(from), QStringList({"initialized true"}));
}

// The interrupted upload of B must not be lost or skipped: after the new login and both listings
// the run starts again at 0 percent with B, then goes on to C.
TEST_F(TuningManagerApplyTest, AnActionThatFindsTheSessionClosedGoesAgainAfterALoginAndListing)
{
    const QString spk = "/SpeakerTunings/";
    // The server ends the session just as an action goes out.
    const auto closed = [this] {
        // The disconnect arrives before the error, so the manager already knows the session is
        // gone when the action fails.
        manager->onDisconnected();
        manager->onError("Change directory failed: Not connected");
    };
    const auto listedAgain = [this] {
        manager->onConnected();
        manager->onFileList(Spk, {A, OldB});
        manager->onFileList(Amp, {});
    };
    const int from = events->events.size();
    manager->onSignalApplyChanges(withGroupAction(FileInfo::WillAdd));
    closed();
    listedAgain();
    EXPECT_EQ(finishActions(from),
              QStringList({"progress Applying Changes...0%", "put " + spk + B,
                           "progress Connecting to remote server...", "connect 127.0.0.1",
                           "progress Receiving tunings...", "list /SpeakerTunings", "list /AmplifierData",
                           "progress Applying Changes...0%", "put " + spk + B, "progress Applying Changes...50%",
                           "put " + spk + C, "progress Applying Changes...100%", "changesApplied"}));
    // Once in a run: a second loss ends it.
    manager->onSignalApplyChanges(withGroupAction(FileInfo::WillAdd));
    // The finished run before does not count against this one: its first loss is again answered
    // with a login.
    closed();
    listedAgain();
    // This run has used its one repeat, so the loss is treated like any other FTP failure.
    closed();
    EXPECT_EQ(events->events.mid(events->events.size() - 2), QStringList({"disconnect", "initialized false"}));
}

// Compares the processor's listing with the built-in library: tunings the library does not know
// are removed, missing ones are uploaded. Two removals and one upload make three actions, hence
// 33, 66 (rounded down) and 100 percent.
TEST_F(TuningManagerStepTest, AResetRebuildsTheStoresFromTheBuiltInLibrary)
{
    const QString custom = "Custom_Custom_Mine_X_2020_1_1_1_1.xml";
    const QString zedOld = "Zed_Z_2Way_Z1_2014_1_1_1_1.xml";
    const QString zedNew = "Zed_Z_2Way_Z1_2015_1_1_1_1.xml";
    const QString pelloq = "Pelloq_Forge_F900_2015_7_7_12_12.xml";
    QStringList amplifiers = TuningTest::builtInTunings(Amp);
    // Makes sure the library really has this file; otherwise the upload expected below would have
    // no cause.
    ASSERT_TRUE(amplifiers.removeOne(pelloq));
    initializeWith(TuningTest::builtInTunings(Spk) + QStringList({custom, zedOld, zedNew}), amplifiers);
    // A local file unknown to the library, which the final comparison of the stores requires to be
    // gone.
    TuningTest::writeFile(TuningTest::localFolder(Spk) + "/Zed_Local_Only_2019_1_1_1_1.xml", "<SpeakerTuning/>");
    const int from = events->events.size();
    manager->onSignalResetTunings();
    // Both versions on the processor go, each under its own name; the "Custom" file stays.
    EXPECT_EQ(
        finishActions(from),
        QStringList({"progress Resetting local tunings...", "progress Resetting remote tunings...0%",
                     "remove /SpeakerTunings/" + zedOld, "progress Resetting remote tunings...33%",
                     "remove /SpeakerTunings/" + zedNew, "progress Resetting remote tunings...66%",
                     "put /AmplifierData/" + pelloq, "progress Resetting remote tunings...100%", "tuningsReset"}));
    TuningTest::expectBuiltInLibraryInStores();
}

// The whole TuningFiles folder is a link to a folder elsewhere. The reset has to remove the link
// itself and build a real folder in its place, not delete through it.
TEST_F(TuningManagerStepTest, AResetLeavesWhatALinkPointsAt)
{
    QTemporaryDir outside;
    TuningTest::writeFile(outside.filePath("Local/SpeakerTunings/Keep_K_2Way_K_2014_1_1_1_1.xml"), "<SpeakerTuning/>");
    // The link needs an existing parent folder.
    QDir().mkpath(TuningTest::applicationDataFolder());
    ASSERT_TRUE(QFile::link(outside.path(), TuningTest::applicationDataFolder() + "/TuningFiles"));
    manager->onSignalResetTunings();
    EXPECT_TRUE(QFile::exists(outside.filePath("Local/SpeakerTunings/Keep_K_2Way_K_2014_1_1_1_1.xml")));
    EXPECT_FALSE(QFileInfo(TuningTest::applicationDataFolder() + "/TuningFiles").isSymLink());
    EXPECT_EQ(TuningTest::fileNames(TuningTest::localFolder(Spk)), TuningTest::builtInFiles(Spk));
}

TEST_F(TuningManagerStepTest, ValidationModeIsAnnouncedOnlyWhenItChanges)
{
    QList<bool> announced;
    QObject::connect(manager.get(), &TuningFileManager::validationModeChanged,
                     [&announced](bool mode) { announced.append(mode); });
    // False is already the starting value, so this call announces nothing.
    manager->setValidationMode(false);
    manager->setValidationMode(true);
    manager->setValidationMode(true);
    EXPECT_TRUE(manager->validationMode());
    EXPECT_EQ(announced, QList<bool>({true}));
}

TEST(TuningFileManagerInstanceTest, OneManagerPerProcessWhoseThreadEndsWhenTheApplicationQuits)
{
    TuningFileManager* manager = TuningFileManager::instance();
    EXPECT_EQ(TuningFileManager::instance(), manager);
    EXPECT_TRUE(manager->isRunning());
    // The signal is invoked by name, as it cannot be emitted from outside its class. With a direct
    // connection it runs within this call, so the next line finds the thread finished only if the
    // quit handler waited for it.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(manager->isFinished());
}

// A test that leaves the process's manager at work as it ends; the test below
// runs it alone, in a home that stands for the user's own.
TEST(DISABLED_TuningFileManagerAtWork, LeavesItScanningAsItsHomeGoes)
{
    // Its destruction at the end of the test takes the home away while the manager's thread may
    // still be scanning.
    KstTest::ClientSandbox sandbox;
    TuningFileManager* manager = TuningFileManager::instance();
    // Twenty queued runs make it likely that work is still waiting when the test body ends.
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(QMetaObject::invokeMethod(manager, "initialize", Qt::QueuedConnection, Q_ARG(QString, QString()),
                                              Q_ARG(bool, false)));
    }
    const QString local = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/TuningFiles/Local";
    // Leaves as soon as the first files appear, which shows that the thread has begun writing to
    // the store.
    ASSERT_TRUE(KstTest::waitUntil([&local] { return !QDir(local + Spk).isEmpty(); }));
}

// Runs in a second process because the manager's single instance and its thread last as long as
// the process, and because a crash at exit can be seen only from outside.
TEST(TuningFileManagerInstanceTest, ItsWorkEndsWithTheTestsHomeAndNoThreadOutlivesTheTests)
{
    KstTest::ClientSandbox home;
    QProcess tests;
    tests.setProcessEnvironment(home.environment());
    tests.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DISABLED_TuningFileManagerAtWork.*"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(tests.waitForFinished(120000));
    const QByteArray output = tests.readAllStandardOutput() + tests.readAllStandardError();
    EXPECT_EQ(tests.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(tests.exitCode(), 0) << output.toStdString();
    // A filter that matches no test would also exit with 0, so the output must show that one test
    // ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();

    QStringList written;
    // The inner test writes to a sandbox of its own. A file in this outer home would mean that the
    // manager went on working after that sandbox had gone. Empty folders do not count.
    for (QDirIterator found(home.root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         found.hasNext();)
        written.append(found.next());
    EXPECT_TRUE(written.isEmpty()) << written.size() << " files, the first " << written.mid(0, 3).join(' ').toStdString();
}

} // namespace

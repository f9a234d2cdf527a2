// What start-up leaves on disk: the copied-out trees, the first-run
// settings, the model's paths, and what a version change replaces.

#include "startup/ClientStartup.h"
#include "appsupport/ClientTest.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "common/ModelPaths.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "support/PrivateMount.h"
#include "tuningfiles/TuningFileManager.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"
#include "view/ViewLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Every file below the folder, relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files << QDir(folder).relativeFilePath(entries.next());
    files.sort();
    return files;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

class ClientStartupTest : public KstTest::ClientTest
{
protected:
    bool start(const QString& version) { return ClientStartup::prepareApplicationData(settings, data, version); }
    QString value(const QString& key) { return settings.value(key).toString(); }
    // The files beside the live one (in the data folder by default) whose
    // names go on with "." and the label, with their contents.
    std::map<QString, QByteArray> setAside(const QString& live, const QString& label, const QString& folder = QString())
    {
        const QString where = folder.isEmpty() ? data : folder;
        std::map<QString, QByteArray> found;
        for (const QString& name : QDir(where).entryList({live + "." + label + "*"}, QDir::Files))
            found[name] = contentOf(where + "/" + name);
        return found;
    }

    // Keeps the copy-out's lines out of the test's output.
    KstTest::MessageRecorder quiet;
    const QString data = sandbox.applicationDataFolder();
    const QString design = data + "/xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml";
    Zq8Settings settings;
};

TEST_F(ClientStartupTest, ACleanAccountGetsEveryEmbeddedTree)
{
    EXPECT_TRUE(start("1.0"));
    const QString resources = QStringLiteral(MORAVEX_RESOURCES_DIR);
    EXPECT_EQ(filesBelow(data + "/xml"), filesBelow(resources + "/xml"));
    EXPECT_EQ(filesBelow(data + "/AutoEq"), filesBelow(resources + "/AutoEq"));
    EXPECT_EQ(filesBelow(data + "/TuningFiles/Factory/SpeakerTunings"),
              filesBelow(resources + "/TuningFiles/SpeakerTunings"));
    EXPECT_EQ(filesBelow(data + "/TuningFiles/Factory/AmplifierData"),
              filesBelow(resources + "/TuningFiles/AmplifierData"));
    QStringList presets = filesBelow(resources + "/FactoryPresets") << "FactoryPresets.db";
    presets.sort();
    EXPECT_EQ(filesBelow(data + "/FactoryPresets"), presets);
    EXPECT_EQ(contentOf(design), contentOf(resources + "/xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml"));
    EXPECT_TRUE(contentOf(data + "/FactoryPresets/FactoryPresets.db").startsWith("SQLite format 3"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db.bak"));

    EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("1.0"));
    EXPECT_EQ(value(SettingsKeys::CheckOnStart), QStringLiteral("true"));
    EXPECT_EQ(value(SettingsKeys::ExtraFeaturesReady), QStringLiteral("true"));
    EXPECT_EQ(value(SettingsKeys::ResizeReady), QStringLiteral("true"));

    const ModelPaths paths = getModelPaths();
    EXPECT_EQ(paths.dataFolder, data.toStdString());
    EXPECT_EQ(paths.presetsDatabase, (data + "/Presets.db").toStdString());
    EXPECT_EQ(paths.designFile, design.toStdString());
}

// Copies that differ from the embedded files: see ADamagedCopyIsRepairedAtStart.
TEST_F(ClientStartupTest, TheSameVersionRestoresWhatIsMissingAndOverwritesNothingOfTheUsers)
{
    start("1.0");
    const QString curve = data + "/AutoEq/TargetCurves/750PersonRoomDT.xml";
    const QString tuning = data + "/TuningFiles/Factory/AmplifierData/Custom_Custom_Custom_2014_1_8_3_37.xml";
    ASSERT_TRUE(QFile::remove(curve));
    ASSERT_TRUE(QFile::remove(tuning));
    writeFile(data + "/Presets.db", "the user's presets");
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("false"));
    settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("false"));

    EXPECT_FALSE(start("1.0"));
    EXPECT_TRUE(QFileInfo::exists(curve));
    EXPECT_TRUE(QFileInfo::exists(tuning));
    EXPECT_EQ(contentOf(data + "/Presets.db"), QByteArray("the user's presets"));
    EXPECT_EQ(value(SettingsKeys::CheckOnStart), QStringLiteral("false"));
    EXPECT_EQ(value(SettingsKeys::ResizeReady), QStringLiteral("true"));
}

TEST_F(ClientStartupTest, AVersionChangeReplacesTheCopiesAndSetsThePresetsAside)
{
    start("1.0");
    writeFile(design, "old design");
    QFile::setPermissions(design, QFileDevice::ReadOwner);
    writeFile(data + "/Presets.db.bak", "presets of 0.9");
    std::map<QString, QByteArray> expected = {{"Presets.db.bak", "presets of 0.9"}};
    // Each change sets the presets aside anew; no set-aside replaces an earlier one.
    for (const char* const number : {"2.0", "3.0"}) {
        const QString version = QString::fromLatin1(number);
        writeFile(data + "/Presets.db", "presets before " + version.toUtf8());
        writeFile(data + "/Presets.db-journal", "journal before " + version.toUtf8());

        EXPECT_TRUE(start(version));
        EXPECT_EQ(value(SettingsKeys::CurrentVersion), version);
        EXPECT_EQ(contentOf(design), contentOf(QStringLiteral(MORAVEX_RESOURCES_DIR)
                                               + "/xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml"));
        EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db"));
        EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db-journal"));
        const std::map<QString, QByteArray> now = setAside("Presets.db", "bak");
        ASSERT_EQ(now.size(), expected.size() + 2) << version.toStdString();
        for (const auto& file : now) {
            if (expected.count(file.first)) {
                EXPECT_EQ(file.second, expected[file.first]) << file.first.toStdString();
            } else {
                const QByteArray prefix = file.first.endsWith("-journal") ? "journal" : "presets";
                EXPECT_EQ(file.second, prefix + " before " + version.toUtf8()) << file.first.toStdString();
                EXPECT_TRUE(quiet.contains(data + "/" + file.first.chopped(file.first.endsWith("-journal") ? 8 : 0)))
                    << file.first.toStdString();
            }
        }
        expected = now;
    }
    EXPECT_TRUE(quiet.contains("the application's version changed from 2.0 to 3.0"));
    // Replacing never opened a copy to others.
    QDirIterator entries(data, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << path.toStdString();
    }
}

// Settings the store cannot read: each damage keeps a copy of the settings
// file under a name of its own, says so, and leaves the file written anew
// with what the store read of it. Where "CurrentVersion" is lost with them,
// the presets stay when the record beside them says this version made them,
// and are set aside where nothing says so (a data folder from before).
TEST_F(ClientStartupTest, DamagedSettingsAreKeptOncePerDamageAndWrittenAnew)
{
    const struct
    {
        const char* name;
        QByteArray settingsFile;
        bool versionLost;
    } cases[] = {
        {"random bytes", QByteArray("\xff\xfe\x00\x01\x9c garbled \x07\n[[[\n=\n", 22), true},
        {"cut short in its first group", QByteArray("[Gener"), true},
        {"a group that never closes", QByteArray("[General\nCurrentVersion=1.0\nResizeReady=true\n"), false},
    };
    const QString conf = sandbox.settingsFile();
    const QString confFolder = QFileInfo(conf).path();
    for (const auto& damaged : cases) {
        for (const QString& name : QDir(data).entryList({"Presets.db*"}, QDir::Files))
            QFile::remove(data + "/" + name);
        for (const QString& name : QDir(confFolder).entryList({"Moravex.conf.*"}, QDir::Files))
            QFile::remove(confFolder + "/" + name);
        start("1.0");
        for (int round = 1; round <= 3; ++round) {
            const QByteArray presets = "presets of round " + QByteArray::number(round) + " of " + damaged.name;
            writeFile(data + "/Presets.db", presets);
            writeFile(conf, damaged.settingsFile + QByteArray::number(round));
            // The third round: a data folder without the record of its presets' version.
            if (round == 3)
                QFile::remove(data + "/Presets.db.version");

            EXPECT_EQ(start("1.0"), damaged.versionLost) << damaged.name;
            EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("1.0"));
            EXPECT_EQ(QSettings(conf, QSettings::IniFormat).status(), QSettings::NoError) << damaged.name;
            EXPECT_TRUE(quiet.contains("The settings file " + conf + " was written anew")) << damaged.name;
            const std::map<QString, QByteArray> keptSettings = setAside("Moravex.conf", "unreadable", confFolder);
            const std::map<QString, QByteArray> keptPresets = setAside("Presets.db", "bak");
            ASSERT_EQ(keptSettings.size(), static_cast<std::size_t>(round)) << damaged.name;
            bool settingsKept = false;
            for (const auto& file : keptSettings)
                settingsKept = settingsKept || file.second == damaged.settingsFile + QByteArray::number(round);
            EXPECT_TRUE(settingsKept) << damaged.name << " " << round;
            EXPECT_TRUE(quiet.contains("The settings file " + conf + " was copied to"));
            if (!damaged.versionLost || round < 3) {
                EXPECT_TRUE(keptPresets.empty()) << damaged.name;
                EXPECT_EQ(contentOf(data + "/Presets.db"), presets) << damaged.name;
                continue;
            }
            ASSERT_EQ(keptPresets.size(), 1u) << damaged.name;
            EXPECT_EQ(keptPresets.begin()->second, presets) << damaged.name;
            EXPECT_TRUE(quiet.contains("the settings hold no application version"));
        }
    }
}

// A damage nothing repairs (a hand edit leaving a group without its "]") is
// kept once, however often the application starts: the file is written anew
// once its copy is kept, and the same damage made again is the bytes kept.
TEST_F(ClientStartupTest, TheSameDamageToTheSettingsIsKeptOnce)
{
    const QString conf = sandbox.settingsFile();
    const QString confFolder = QFileInfo(conf).path();
    const QByteArray damaged = "[General\nCurrentVersion=1.0\n[Network\nConsolePort=19400\n";
    const struct
    {
        const char* name;
        bool damagedBeforeEveryStart;
    } cases[] = {{"left as the first start wrote it", false}, {"damaged the same way before every start", true}};
    ASSERT_TRUE(QDir().mkpath(confFolder));
    for (const auto& restart : cases) {
        for (const QString& name : QDir(confFolder).entryList({"Moravex.conf*"}, QDir::Files))
            QFile::remove(confFolder + "/" + name);
        writeFile(conf, damaged);
        for (int round = 1; round <= 3; ++round) {
            if (restart.damagedBeforeEveryStart)
                writeFile(conf, damaged);
            start("1.0");
            const std::map<QString, QByteArray> kept = setAside("Moravex.conf", "unreadable", confFolder);
            ASSERT_EQ(kept.size(), 1u) << restart.name << " " << round;
            EXPECT_EQ(kept.begin()->second, damaged) << restart.name;
            EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value("Network/ConsolePort").toString(),
                      QStringLiteral("19400"))
                << restart.name;
        }
    }
    EXPECT_TRUE(quiet.contains("; no other copy is made"));
}

// A settings file that is a link (kept by a dotfiles manager) stays a link
// when it is written anew, and the file it leads to holds what it held and
// nothing more: the organisation's and the system's settings stay defaults.
TEST_F(ClientStartupTest, ASettingsFileThatIsALinkStaysOneAndTakesInNoDefaults)
{
    const QString conf = sandbox.settingsFile();
    const QString dotfiles = sandbox.root() + "/dotfiles";
    const QString system = sandbox.root() + "/system";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(conf).path()));
    ASSERT_TRUE(QDir().mkpath(system + "/Tessal"));
    writeFile(sandbox.configFolder() + "/Tessal.conf", "[Network]\nUpdateBaseUrl=https://updates.example\n");
    writeFile(system + "/Tessal/Moravex.conf", "[Tunings]\nCloudAddress=https://tunings.example\n");
    // The system's folder is the process's; it is given back whatever happens.
    struct SystemFolder
    {
        explicit SystemFolder(const QString& folder)
        {
            QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder);
        }
        ~SystemFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, before); }
        const QString before =
            QFileInfo(QFileInfo(QSettings(QSettings::NativeFormat, QSettings::SystemScope,
                                          Zq8Settings::OrganizationName, Zq8Settings::ApplicationName)
                                    .fileName())
                          .path())
                .path();
    } systemFolder(system);

    const struct
    {
        const char* name;
        QStringList links;
    } cases[] = {
        {"a link", {conf}},
        {"a link to a link", {conf, dotfiles + "/Moravex.conf.link"}},
    };
    for (const auto& linked : cases) {
        SCOPED_TRACE(linked.name);
        QDir(dotfiles).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        QFile::remove(conf);
        const QString target = dotfiles + "/Moravex.conf";
        writeFile(target, "[General\nCurrentVersion=1.0\nResizeReady=false\n" + QByteArray(linked.name));
        QString next = target;
        for (auto link = linked.links.crbegin(); link != linked.links.crend(); ++link) {
            ASSERT_TRUE(QFile::link(next, *link));
            next = *link;
        }

        start("1.0");
        EXPECT_TRUE(quiet.contains("The settings file " + conf + " was written anew"));
        EXPECT_TRUE(QFileInfo(conf).isSymLink());
        EXPECT_EQ(QFileInfo(conf).canonicalFilePath(), target);
        const QSettings own(target, QSettings::IniFormat);
        EXPECT_EQ(own.status(), QSettings::NoError);
        EXPECT_EQ(own.value(SettingsKeys::CurrentVersion).toString(), QStringLiteral("1.0"));
        EXPECT_FALSE(own.contains(QStringLiteral("Network/UpdateBaseUrl")));
        EXPECT_FALSE(own.contains(QStringLiteral("Tunings/CloudAddress")));
        // Still read as the defaults they are.
        EXPECT_EQ(value(QStringLiteral("Network/UpdateBaseUrl")), QStringLiteral("https://updates.example"));
        EXPECT_EQ(value(QStringLiteral("Tunings/CloudAddress")), QStringLiteral("https://tunings.example"));
    }
}

// A settings folder nobody may write (after an upgrade, say): the version is
// never stored, so every start counts as the same version change. The first
// sets the presets aside; the later ones keep what each session made, and
// each says that the version could not be stored.
TEST_F(ClientStartupTest, AVersionThatCannotBeStoredSetsThePresetsAsideOnce)
{
    // What the next start of the application reads: the file, not this
    // process's store, which holds on to a write it could not make.
    class SettingsAsOnDisk : public Zq8Settings
    {
    public:
        explicit SettingsAsOnDisk(QString file)
            : m_file(std::move(file))
        {
        }
        QVariant value(const QString& key, const QVariant& defaultValue) const override
        {
            if (key != SettingsKeys::CurrentVersion)
                return Zq8Settings::value(key, defaultValue);
            for (const QByteArray& line : contentOf(m_file).split('\n')) {
                if (line.startsWith("CurrentVersion="))
                    return QString::fromUtf8(line.mid(15));
            }
            return defaultValue;
        }

    private:
        QString m_file;
    };
    start("1.0");
    writeFile(data + "/Presets.db", "presets of 1.0");
    const QString confFolder = QFileInfo(sandbox.settingsFile()).path();
    const KstTest::PrivateMount readOnly = KstTest::PrivateMount::readOnly(confFolder.toStdString());
    if (!readOnly.mounted())
        GTEST_SKIP() << "no read-only settings folder: " << readOnly.failure();

    SettingsAsOnDisk onDisk(sandbox.settingsFile());
    for (int session = 1; session <= 3; ++session) {
        EXPECT_TRUE(ClientStartup::prepareApplicationData(onDisk, data, "2.0")) << session;
        EXPECT_TRUE(quiet.contains("The application's version 2.0 could not be stored in the settings")) << session;
        EXPECT_EQ(onDisk.value(SettingsKeys::CurrentVersion, QString()).toString(), QStringLiteral("1.0"));
        const std::map<QString, QByteArray> kept = setAside("Presets.db", "bak");
        ASSERT_EQ(kept.size(), 1u) << session;
        EXPECT_EQ(kept.begin()->second, QByteArray("presets of 1.0"));
        if (session > 1) {
            EXPECT_EQ(contentOf(data + "/Presets.db"), "presets of session " + QByteArray::number(session - 1));
        }
        writeFile(data + "/Presets.db", "presets of session " + QByteArray::number(session));
    }
    EXPECT_TRUE(quiet.contains("The setting CurrentVersion could not be stored in " + sandbox.settingsFile()));
}

// A start cut short anywhere before its end leaves the old version stored:
// at the moment the version is stored everything else is done.
TEST_F(ClientStartupTest, TheVersionIsStoredOnlyOnceTheCopiesAndTheSetAsideAreDone)
{
    start("1.0");
    writeFile(design, "design of 1.0");
    writeFile(data + "/Presets.db", "presets of 1.0");
    class WatchedSettings : public Zq8Settings
    {
    public:
        explicit WatchedSettings(std::function<void()> onVersion)
            : m_onVersion(std::move(onVersion))
        {
        }
        bool write(const QString& key, const QVariant& value) override
        {
            if (key == SettingsKeys::CurrentVersion)
                m_onVersion();
            return Zq8Settings::write(key, value);
        }

    private:
        std::function<void()> m_onVersion;
    };
    bool copiesDone = false;
    bool presetsAside = false;
    WatchedSettings watched([&] {
        copiesDone = contentOf(design) != QByteArray("design of 1.0");
        presetsAside = !QFileInfo::exists(data + "/Presets.db") && setAside("Presets.db", "bak").size() == 1;
    });
    EXPECT_TRUE(ClientStartup::prepareApplicationData(watched, data, "2.0"));
    EXPECT_TRUE(copiesDone);
    EXPECT_TRUE(presetsAside);
}

// What an upgrade start killed early leaves (the old version stored, some
// copies of the new version, some of the old, the old presets in place) is
// made whole by the next start.
TEST_F(ClientStartupTest, AnUpgradeStartCutShortIsCompletedByTheNextStart)
{
    start("1.0");
    QStringList copies = filesBelow(data + "/xml");
    for (int i = 0; i < copies.size(); i += 2)
        writeFile(data + "/xml/" + copies[i], "file of 1.0");
    writeFile(data + "/Presets.db", "presets of 1.0");
    ASSERT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("1.0"));

    EXPECT_TRUE(start("2.0"));
    for (const QString& copy : copies)
        EXPECT_EQ(contentOf(data + "/xml/" + copy), contentOf(":/xml/" + copy)) << copy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db"));
    const std::map<QString, QByteArray> kept = setAside("Presets.db", "bak");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.begin()->second, QByteArray("presets of 1.0"));
    EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("2.0"));
}

// Every copy is checked on every start, not only after a version change:
// one that differs from the embedded file is copied again, and logged.
TEST_F(ClientStartupTest, ADamagedCopyIsRepairedAtStart)
{
    start("1.0");
    const struct
    {
        const char* file;
        std::function<QByteArray(const QByteArray&)> damage;
    } cases[] = {
        {"xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml",
         [](const QByteArray& good) { return good.left(good.size() / 2); }},
        {"xml/Objects/Moravex/MoravexConfigBuilderTemplates.json", [](const QByteArray&) { return QByteArray(); }},
        {"FactoryPresets/FactoryPresets.db", [](const QByteArray& good) { return QByteArray(good.size(), '\x5a'); }},
        // Same size, one byte changed: only the hash tells.
        {"xml/DefinitionFiles/Moravex/ProcessingObjects/MoravexConfig.xml",
         [](const QByteArray& good) {
             QByteArray changed = good;
             changed[changed.size() / 2] = changed[changed.size() / 2] == 'a' ? 'b' : 'a';
             return changed;
         }},
        {"AutoEq/MicResponses/zelKm9.xml", [](const QByteArray& good) { return good.left(good.size() - 40); }},
        {"AutoEq/TargetCurves/750PersonRoom.xml", [](const QByteArray&) { return QByteArray("edited"); }},
        {"TuningFiles/Factory/SpeakerTunings/Brixhall_Nova_2Way_N3_2015_9_2_24_0.xml",
         [](const QByteArray& good) { return QByteArray(good.size(), '\0'); }},
        {"TuningFiles/Factory/AmplifierData/Ormun_Tessel_T2-800_2016_3_1_8_5.hdf",
         [](const QByteArray& good) { return good + "tail"; }},
    };
    for (const auto& damaged : cases) {
        const QString copy = data + "/" + damaged.file;
        const QByteArray good = contentOf(copy);
        ASSERT_FALSE(good.isEmpty()) << damaged.file;
        writeFile(copy, damaged.damage(good));
        QFile::setPermissions(copy, QFileDevice::ReadOwner);
    }
    EXPECT_FALSE(start("1.0"));
    for (const auto& damaged : cases) {
        const QString copy = data + "/" + damaged.file;
        QString embedded = ":/" + QString::fromLatin1(damaged.file);
        embedded.replace(QStringLiteral(":/TuningFiles/Factory/"), QStringLiteral(":/TuningFiles/Local/"));
        EXPECT_EQ(contentOf(copy), contentOf(embedded)) << damaged.file;
        EXPECT_TRUE(quiet.contains(copy + " differs from the application's own copy")) << damaged.file;
    }
}

TEST_F(ClientStartupTest, AClearedStoreIsWrittenAgain)
{
    EXPECT_TRUE(start("1.0"));
    settings.clear();
    // A store without the version counts as a version change, once.
    EXPECT_TRUE(start("1.0"));
    EXPECT_FALSE(start("1.0"));
    for (const QString& key : {SettingsKeys::ExtraFeaturesReady, SettingsKeys::ResizeReady, SettingsKeys::CheckOnStart})
        EXPECT_EQ(value(key), QStringLiteral("true")) << key.toStdString();
    EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("1.0"));
}

// One instance per temporary folder and per data folder: a second session of
// the same user (another temporary folder, the same home) is refused too.
TEST_F(ClientStartupTest, OneInstanceHoldsTheLocks)
{
    ASSERT_TRUE(QDir().mkpath(data));
    auto first = ClientStartup::takeInstanceLock(data);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->holdsEvery());
    EXPECT_TRUE(first->notes().isEmpty()) << first->notes().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    EXPECT_TRUE(QFileInfo::exists(data + "/" + ClientStartup::LockFileName));
    EXPECT_FALSE(ClientStartup::takeInstanceLock(data));
    const QString otherTemporaryFolder = sandbox.root() + "/other-tmp";
    ASSERT_TRUE(QDir().mkpath(otherTemporaryFolder));
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(otherTemporaryFolder));
    EXPECT_FALSE(ClientStartup::takeInstanceLock(data));
    EXPECT_FALSE(QFileInfo::exists(otherTemporaryFolder + "/" + ClientStartup::LockFileName));
    qputenv("TMPDIR", temporaryFolder);
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    EXPECT_FALSE(QFileInfo::exists(data + "/" + ClientStartup::LockFileName));
    EXPECT_TRUE(ClientStartup::takeInstanceLock(data));
}

TEST(ClientStartupWiringTest, TheValidationModeReachesTheTuningsFirstThenTheUpdaters)
{
    QStringList told;
    TuningFileManager* tunings = TuningFileManager::instance();
    const QMetaObject::Connection listeners[] = {
        QObject::connect(tunings, &TuningFileManager::validationModeChanged, [&told](bool) { told << "tunings"; }),
        QObject::connect(ApplicationUpdater::instance(), &ApplicationUpdater::validationModeChanged,
                         [&told](bool) { told << "application"; }),
        QObject::connect(FirmwareUpdater::instance(), &FirmwareUpdater::validationModeChanged,
                         [&told](bool) { told << "firmware"; })};
    {
        ViewLoader view;
        ClientStartup::addValidationModeReceivers(view);
        QObject::connect(&view, &ViewLoader::validationModeChanged, [&told](bool) { told << "view"; });
        view.setValidationMode(true);
        view.setValidationMode(false);
    }
    tunings->shutdown();
    for (const QMetaObject::Connection& listener : listeners)
        QObject::disconnect(listener);
    EXPECT_EQ(told, QStringList(
                        {"tunings", "application", "firmware", "view", "tunings", "application", "firmware", "view"}));
    EXPECT_FALSE(tunings->validationMode());
}

} // namespace

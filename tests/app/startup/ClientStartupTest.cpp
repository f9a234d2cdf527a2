// What start-up leaves on disk: the copied-out trees, the first-run
// settings, the model's paths, and what a version change replaces.

#include "startup/ClientStartup.h"
#include "appsupport/ClientTest.h"
#include "appsupport/MessageRecorder.h"
#include "common/ModelPaths.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "tuningfiles/TuningFileManager.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"
#include "view/ViewLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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

// The design and definitions are the exception: see ADamagedCopyOfWhatTheModelReadsIsRepairedAtStart.
TEST_F(ClientStartupTest, TheSameVersionRestoresWhatIsMissingAndOverwritesNothing)
{
    start("1.0");
    const QString edited = data + "/AutoEq/TargetCurves/750PersonRoom.xml";
    const QString curve = data + "/AutoEq/TargetCurves/750PersonRoomDT.xml";
    const QString tuning = data + "/TuningFiles/Factory/AmplifierData/Custom_Custom_Custom_2014_1_8_3_37.xml";
    writeFile(edited, "edited by the user");
    ASSERT_TRUE(QFile::remove(curve));
    ASSERT_TRUE(QFile::remove(tuning));
    writeFile(data + "/Presets.db", "the user's presets");
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("false"));
    settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("false"));

    EXPECT_FALSE(start("1.0"));
    EXPECT_EQ(contentOf(edited), QByteArray("edited by the user"));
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

// Settings the store cannot read: each such start keeps a copy of the
// settings file under a name of its own and says so; where "CurrentVersion"
// is lost with them, the presets are set aside too, each time anew.
TEST_F(ClientStartupTest, DamagedSettingsKeepTheSettingsAndThePresetsEveryTime)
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
        for (int round = 1; round <= 2; ++round) {
            const QByteArray presets = "presets of round " + QByteArray::number(round) + " of " + damaged.name;
            writeFile(data + "/Presets.db", presets);
            writeFile(conf, damaged.settingsFile + QByteArray::number(round));

            EXPECT_EQ(start("1.0"), damaged.versionLost) << damaged.name;
            EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("1.0"));
            const std::map<QString, QByteArray> keptSettings = setAside("Moravex.conf", "unreadable", confFolder);
            const std::map<QString, QByteArray> keptPresets = setAside("Presets.db", "bak");
            ASSERT_EQ(keptSettings.size(), static_cast<std::size_t>(round)) << damaged.name;
            bool settingsKept = false;
            for (const auto& file : keptSettings)
                settingsKept = settingsKept || file.second == damaged.settingsFile + QByteArray::number(round);
            EXPECT_TRUE(settingsKept) << damaged.name << " " << round;
            EXPECT_TRUE(quiet.contains("The settings file " + conf + " was set aside as"));
            if (!damaged.versionLost) {
                EXPECT_TRUE(keptPresets.empty()) << damaged.name;
                EXPECT_EQ(contentOf(data + "/Presets.db"), presets) << damaged.name;
                continue;
            }
            ASSERT_EQ(keptPresets.size(), static_cast<std::size_t>(round)) << damaged.name;
            bool presetsKept = false;
            for (const auto& file : keptPresets)
                presetsKept = presetsKept || file.second == presets;
            EXPECT_TRUE(presetsKept) << damaged.name << " " << round;
            EXPECT_TRUE(quiet.contains("the settings hold no application version"));
        }
    }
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
        void setValue(const QString& key, const QVariant& value) override
        {
            if (key == SettingsKeys::CurrentVersion)
                m_onVersion();
            Zq8Settings::setValue(key, value);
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

// The copies the model reads are checked on every start, not only after a
// version change: one that differs from the embedded file is copied again.
TEST_F(ClientStartupTest, ADamagedCopyOfWhatTheModelReadsIsRepairedAtStart)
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
        const QString embedded = ":/" + QString::fromLatin1(damaged.file);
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

TEST_F(ClientStartupTest, OneInstanceHoldsTheLock)
{
    auto first = ClientStartup::takeInstanceLock();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    EXPECT_FALSE(ClientStartup::takeInstanceLock());
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
    EXPECT_TRUE(ClientStartup::takeInstanceLock());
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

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

TEST_F(ClientStartupTest, TheSameVersionRestoresWhatIsMissingAndOverwritesNothing)
{
    start("1.0");
    const QString curve = data + "/AutoEq/TargetCurves/750PersonRoom.xml";
    const QString tuning = data + "/TuningFiles/Factory/AmplifierData/Custom_Custom_Custom_2014_1_8_3_37.xml";
    writeFile(design, "edited by the user");
    ASSERT_TRUE(QFile::remove(curve));
    ASSERT_TRUE(QFile::remove(tuning));
    writeFile(data + "/Presets.db", "the user's presets");
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("false"));
    settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("false"));

    EXPECT_FALSE(start("1.0"));
    EXPECT_EQ(contentOf(design), QByteArray("edited by the user"));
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
    writeFile(data + "/Presets.db", "presets of 1.0");
    writeFile(data + "/Presets.db-journal", "journal of 1.0");
    writeFile(data + "/Presets.db.bak", "presets of 0.9");

    EXPECT_TRUE(start("2.0"));
    EXPECT_EQ(value(SettingsKeys::CurrentVersion), QStringLiteral("2.0"));
    EXPECT_EQ(contentOf(design), contentOf(QStringLiteral(MORAVEX_RESOURCES_DIR)
                                           + "/xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Presets.db-journal"));
    EXPECT_EQ(contentOf(data + "/Presets.db.bak"), QByteArray("presets of 1.0"));
    EXPECT_EQ(contentOf(data + "/Presets.db.bak-journal"), QByteArray("journal of 1.0"));
    // Replacing never opened a copy to others.
    QDirIterator entries(data, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << path.toStdString();
    }
}

TEST_F(ClientStartupTest, AClearedStoreIsWrittenAgain)
{
    ClientStartup::writeFirstRunSettings(settings);
    EXPECT_TRUE(ClientStartup::takeApplicationVersion(settings, "1.0"));
    settings.clear();
    ClientStartup::writeFirstRunSettings(settings);
    EXPECT_TRUE(ClientStartup::takeApplicationVersion(settings, "1.0"));
    EXPECT_FALSE(ClientStartup::takeApplicationVersion(settings, "1.0"));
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

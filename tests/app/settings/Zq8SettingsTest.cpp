// The settings store: plain values as stored, secrets sealed in the store and
// read back plain, and a sealed value that does not open reading as empty.

#include "settings/Zq8Settings.h"
#include "appsupport/ClientTest.h"
#include "appsupport/MessageRecorder.h"
#include "settings/NetworkSettings.h"
#include "settings/PasswordProtector.h"
#include "settings/SettingsKeys.h"
#include "settings/TuningSettings.h"
#include "support/PrivateMount.h"
#include "users/UserTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <optional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Exercises the settings store by two routes: the fixture's Zq8Settings object, and plain
// QSettings objects that reach the same store past it. Comparing the two shows which values are
// sealed on the way in and which pass unchanged, and the raw file shows what reached the disk.
// Other tests store text and read it through NetworkSettings and TuningSettings, which supply
// defaults and turn text into ports. The last test damages the file and blocks the disk to check
// what a write reports.
class Zq8SettingsTest : public KstTest::ClientTest
{
protected:
    QByteArray storeFile() const
    {
        // A file that cannot be opened gives an empty array, the same as an empty file.
        QFile file(sandbox.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes past Zq8Settings, as another program (or an attacker) would.
    static void writeDirectly(const QString& key, const QString& value)
    {
        // The temporary object is destroyed at the end of the statement, and QSettings syncs in
        // its destructor, so the value is in the file when this returns.
        QSettings(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName).setValue(key, value);
    }
    static QString readDirectly(const QString& key)
    {
        // Gives the text exactly as stored, so a password comes back in its sealed form.
        return QSettings(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName).value(key).toString();
    }

    Zq8Settings settings;
};

TEST_F(Zq8SettingsTest, PasswordsAreStoredSealedAndReadBackPlain)
{
    // Accented letters, a backslash, a backtick and spaces check that encoding and JSON escaping
    // survive the round trip. The plain ASCII word at the start is what the later searches of the
    // store look for.
    const QString password = QStringLiteral("Zeppelin 7 \u00e9t\u00e9 \\ ` x");
    for (const QString& key :
         {SettingsKeys::CurrentDevicePassword, SettingsKeys::DefaultDevicePassword, SettingsKeys::TuningsFtpPassword}) {
        settings.setValue(key, password);
        EXPECT_EQ(settings.value(key).toString(), password) << key.toStdString();
        // A second object has to open the value from the store, and the default passed here must
        // not replace a value that exists.
        EXPECT_EQ(Zq8Settings().value(key, QStringLiteral("unused")).toString(), password);
        EXPECT_TRUE(readDirectly(key).contains(QLatin1String("\"protected\""))) << readDirectly(key).toStdString();
        EXPECT_FALSE(readDirectly(key).contains(QLatin1String("Zeppelin")));
    }
    // An unreadable file would also be empty and would pass the next check without proving
    // anything.
    EXPECT_FALSE(storeFile().isEmpty());
    EXPECT_FALSE(storeFile().contains("Zeppelin"));
    // The key lives beside the store, for its owner alone.
    const QFileInfo key(PasswordProtector::defaultKeyFile());
    EXPECT_TRUE(key.exists());
    EXPECT_EQ(key.absolutePath(), sandbox.configFolder() + "/Tessal/Moravex/keys");
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_F(Zq8SettingsTest, ASealedValueThatDoesNotOpenReadsEmpty)
{
    settings.setValue(SettingsKeys::CurrentDevicePassword, QStringLiteral("first secret"));
    const QString sealed = readDirectly(SettingsKeys::CurrentDevicePassword);
    QString altered = sealed;
    // The search finds the quote that ends the first member name before a text value. In text
    // beginning {"protected":" that is index 11, so index 19 is changed, the sixth character of
    // the value. The JSON stays well formed and only the sealed content differs.
    const int inside = altered.indexOf(QLatin1String("\":\"")) + 8;
    // Choosing between A and B makes sure that the character changes, whatever it was.
    altered[inside] = altered[inside] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // Sealing the same secret under a key file of its own gives a value that is well formed and
    // wrong only in its key.
    PasswordProtector otherKey(sandbox.root() + "/other.key");
    QString foreign;
    ASSERT_TRUE(otherKey.protect(QStringLiteral("first secret"), foreign));

    const struct
    {
        const char* what;
        QString stored;
    } cases[] = {
        {"one byte altered", altered},
        {"sealed under another key", foreign},
        {"written plain by someone else", QStringLiteral("first secret")},
        {"not JSON", QStringLiteral("{\"protected\":")},
        {"empty", QString()},
    };
    for (const auto& row : cases) {
        // Writing through settings would seal the row's text, so it goes into the store directly.
        writeDirectly(SettingsKeys::CurrentDevicePassword, row.stored);
        // A new recorder for each row, made after the write, ties the logged message to this row's
        // read.
        KstTest::MessageRecorder log;
        // The default is passed to show that it is not used: a stored value that does not open
        // reads as empty, not as if it were unset.
        EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword, QStringLiteral("default")).toString(), QString())
            << row.what;
        EXPECT_TRUE(log.contains(QStringLiteral("does not open"))) << row.what;
        // Matters most for the row stored as plain text, where a message quoting the stored value
        // would put the password in the log.
        EXPECT_FALSE(log.contains(QStringLiteral("first secret"))) << row.what;
    }

    // Without its key, even the genuine value does not open.
    writeDirectly(SettingsKeys::CurrentDevicePassword, sealed);
    // Reading the genuine value once more first shows that the altered rows did no lasting harm,
    // so the removed key file is the only cause of the empty read below.
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("first secret"));
    ASSERT_TRUE(QFile::remove(PasswordProtector::defaultKeyFile()));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QString());
}

TEST_F(Zq8SettingsTest, OtherValuesAreStoredAsGiven)
{
    EXPECT_EQ(settings.value(SettingsKeys::CheckOnStart, QStringLiteral("true")).toString(), QStringLiteral("true"));
    // The default given in the read above was only handed back, not stored.
    EXPECT_FALSE(settings.value(SettingsKeys::CheckOnStart).isValid());
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("false"));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    // One access path's write is seen at once by the other.
    EXPECT_EQ(readDirectly(SettingsKeys::CheckOnStart), QStringLiteral("false"));
    // QSettings objects on the same store share their values within a process, so a write by one
    // needs no reload in the other.
    writeDirectly(SettingsKeys::WizardCurrentState, QStringLiteral("SystemSetup"));
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::WizardCurrentState).toString(), QStringLiteral("SystemSetup"));
    EXPECT_EQ(settings.value(SettingsKeys::CheckOnStart, QStringLiteral("true")).toString(), QStringLiteral("false"));

    settings.remove(SettingsKeys::CheckOnStart);
    EXPECT_FALSE(settings.contains(SettingsKeys::CheckOnStart));
    EXPECT_TRUE(settings.contains(SettingsKeys::CurrentDeviceAddress));
    settings.setValue(SettingsKeys::CurrentDevicePassword, QStringLiteral("x"));
    // Clearing takes sealed and plain values alike, including the one written past Zq8Settings.
    settings.clear();
    for (const QString& key :
         {SettingsKeys::CurrentDeviceAddress, SettingsKeys::WizardCurrentState, SettingsKeys::CurrentDevicePassword})
        EXPECT_FALSE(settings.contains(key)) << key.toStdString();
}

// The store's file is replaced on every write: its inode tells whether one happened.
TEST_F(Zq8SettingsTest, AValueTheStoreHoldsAlreadyIsNotWrittenAgain)
{
    const auto inode = [this] {
        struct stat status = {};
        // Zero stands for a file that does not exist, so a first write that creates it counts as a
        // change.
        return ::stat(QFile::encodeName(sandbox.settingsFile()).constData(), &status) == 0 ? status.st_ino : 0;
    };
    struct Write
    {
        QString key;
        QString value;
        bool written;
    };
    // The order of the rows matters, since each write is compared with what the row before left.
    // The second "false" and the second "Night Ferry" must leave the file alone, which shows that
    // the comparison works for sealed values too.
    const Write writes[] = {
        {SettingsKeys::IsConfigMode, "false", true},
        {SettingsKeys::IsConfigMode, "false", false},
        {SettingsKeys::IsConfigMode, "true", true},
        {SettingsKeys::CurrentDevicePassword, "Night Ferry", true},
        {SettingsKeys::CurrentDevicePassword, "Night Ferry", false},
        {SettingsKeys::CurrentDevicePassword, "Day Ferry", true},
    };
    for (const Write& write : writes) {
        // Taken just before the write, so that only this row's setValue() can account for a new
        // inode.
        const auto before = inode();
        settings.setValue(write.key, write.value);
        EXPECT_EQ(inode() != before, write.written) << write.key.toStdString() << " " << write.value.toStdString();
        // The value must read back the same whether or not the file was touched.
        EXPECT_EQ(settings.value(write.key).toString(), write.value);
    }
}

TEST_F(Zq8SettingsTest, TheConsolePortIsASetting)
{
    // Nothing is stored yet, so this is the default that the unusable rows below fall back to.
    EXPECT_EQ(NetworkSettings::consolePort(), 19272);
    const struct
    {
        // Spaces around the number are dropped and 65535 is the highest port taken. Zero, 65536, a
        // negative number, a word and an empty text all give the default, not the port of the row
        // before.
        const char* stored;
        quint16 port;
    } cases[] = {{"23456", 23456}, {" 40000 ", 40000}, {"65535", 65535}, {"0", 19272},
                 {"65536", 19272}, {"-1", 19272},      {"port", 19272},  {"", 19272}};
    for (const auto& row : cases) {
        settings.setValue(SettingsKeys::ConsolePort, QString::fromLatin1(row.stored));
        EXPECT_EQ(NetworkSettings::consolePort(), row.port) << row.stored;
    }
}

TEST_F(Zq8SettingsTest, TheDefaultDevicePasswordIsTheBuiltInUsersUntilSet)
{
    const QString builtIn = QString::fromStdString(Kst::UserTable::getBuiltInCredential());
    EXPECT_EQ(NetworkSettings::defaultDevicePassword(), builtIn);
    EXPECT_EQ(NetworkSettings::consoleUser(), builtIn);
    settings.setValue(SettingsKeys::DefaultDevicePassword, QStringLiteral("site password"));
    EXPECT_EQ(NetworkSettings::defaultDevicePassword(), QStringLiteral("site password"));
    // The default password is sealed like the current one, so its plain text must not show in the
    // file.
    EXPECT_FALSE(storeFile().contains("site password"));
}

TEST_F(Zq8SettingsTest, TheTuningStoreSettingsHaveTheirDefaultsUntilSet)
{
    EXPECT_EQ(TuningSettings::ftpUser(), QStringLiteral("moraftp"));
    // Unlike the device password, this one has no built-in value to fall back on.
    EXPECT_EQ(TuningSettings::ftpPassword(), QString());
    EXPECT_EQ(TuningSettings::ftpPort(), 21);
    EXPECT_EQ(TuningSettings::cloudAddress(), QString());
    settings.setValue(SettingsKeys::TuningsFtpUser, QStringLiteral("tuner"));
    settings.setValue(SettingsKeys::FtpPort, QStringLiteral("2121"));
    settings.setValue(SettingsKeys::TuningsCloudAddress, QStringLiteral(" https://cloud.example "));
    EXPECT_EQ(TuningSettings::ftpUser(), QStringLiteral("tuner"));
    EXPECT_EQ(TuningSettings::ftpPort(), 2121);
    // The spaces stored around the address are trimmed when it is read.
    EXPECT_EQ(TuningSettings::cloudAddress(), QStringLiteral("https://cloud.example"));
    settings.setValue(SettingsKeys::FtpPort, QStringLiteral("port"));
    // Text that is no number gives the default 21, not the 2121 that was stored before it.
    EXPECT_EQ(TuningSettings::ftpPort(), 21);
}

// The store keeps the first error it meets, so after a file it could not read
// as a whole its status says nothing of the write: a write that did not reach
// the disk (a read-only folder, a full disk) is still reported and logged, one
// that did is not.
TEST_F(Zq8SettingsTest, AWriteAfterAFileThatCouldNotBeReadIsConfirmedOnDisk)
{
    enum class Disk
    {
        Writable,
        ReadOnly,
        Full,
    };
    const struct
    {
        const char* name;
        Disk disk;
    } cases[] = {
        {"a folder that can be written", Disk::Writable},
        {"a read-only folder", Disk::ReadOnly},
        {"a full disk", Disk::Full},
    };
    const QString file = sandbox.settingsFile();
    const QString folder = QFileInfo(file).path();
    for (const auto& write : cases) {
        SCOPED_TRACE(write.name);
        // The section header lacks its closing bracket, so the store cannot read the file as a
        // whole. The case's name makes the bytes differ from case to case, so a file left over
        // from an earlier one would not match.
        const QByteArray damaged = "[Data\nMixerType=before " + QByteArray(write.name) + "\n";
        const bool written = write.disk == Disk::Writable;
        // Declared inside the loop, so each case starts without the mount object of the one
        // before.
        std::optional<KstTest::PrivateMount> mount;
        ASSERT_TRUE(QDir().mkpath(folder));
        // The process's store holds on to a write it could not make until one
        // goes through: the case before's is let through first.
        QSettings(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName).sync();
        // The small disk is mounted before the damaged file is written, because a mount over the
        // folder hides what was in it.
        if (write.disk == Disk::Full)
            mount.emplace(KstTest::PrivateMount::smallDisk(folder.toStdString(), 256 * 1024));
        {
            // The inner block closes the file, which flushes it to the disk before the folder is
            // made read-only or the disk is filled.
            QFile settingsFile(file);
            ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settingsFile.write(damaged);
        }
        // This mount has to come after the damaged file, which could not be written into a
        // read-only folder.
        if (write.disk == Disk::ReadOnly)
            mount.emplace(KstTest::PrivateMount::readOnly(folder.toStdString()));
        // Where the mount cannot be made the test ends as skipped; the writable case needs no
        // mount and has run by then.
        if (mount && !mount->mounted())
            GTEST_SKIP() << "no such folder: " << mount->failure();
        // Filled last, once the damaged file has its space.
        if (write.disk == Disk::Full) {
            ASSERT_TRUE(KstTest::PrivateMount::fill(folder.toStdString(), 0));
        }

        KstTest::MessageRecorder recorder;
        const QString value = QStringLiteral("after ") + write.name;
        // The result must follow what happened on the disk, although the damaged file has already
        // put the store into an error state.
        EXPECT_EQ(settings.write(SettingsKeys::MixerType, value), written);
        // The message is expected exactly when the write failed, so a false alarm on the writable
        // disk fails the test too.
        EXPECT_EQ(recorder.contains("The setting Data/MixerType may not be stored in " + file), !written)
            << recorder.messages().join('\n').toStdString();
        if (written) {
            // The rewritten file parses again: the broken header is gone.
            EXPECT_EQ(QSettings(file, QSettings::IniFormat).status(), QSettings::NoError);
            EXPECT_TRUE(storeFile().contains(value.toUtf8()));
        } else {
            // A failed write must leave the old bytes as they were, neither cut short nor partly
            // replaced.
            EXPECT_EQ(storeFile(), damaged);
        }
    }
}

} // namespace

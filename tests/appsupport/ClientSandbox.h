#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace KstTest {

// A home of the test's own: HOME, the XDG folders and TMPDIR point into a
// fresh folder (and Qt's settings store follows), so settings, the
// application-data folder, the log and the lock file of one test meet no
// other's. The environment is restored and the folder removed on destruction,
// once the tuning-file manager's thread (which writes into that home) has
// stopped; it starts again when next asked for.
class ClientSandbox
{
public:
    ClientSandbox();
    ~ClientSandbox();
    ClientSandbox(const ClientSandbox&) = delete;
    ClientSandbox& operator=(const ClientSandbox&) = delete;

    QString root() const { return m_root; }
    QString home() const { return m_root + "/home"; }
    QString configFolder() const { return m_root + "/config"; }
    QString dataFolder() const { return m_root + "/data"; }
    QString tempFolder() const { return m_root + "/tmp"; }
    // The client's application-data folder (named after its executable).
    QString applicationDataFolder(const QString& executable = QStringLiteral("moravex")) const
    {
        return dataFolder() + "/" + executable;
    }
    QString logFile() const { return dataFolder() + "/zel/MORAVEX/ui.log"; }
    QString settingsFile() const { return configFolder() + "/Tessal/Moravex.conf"; }
    // The sandbox's variables over the process's, for a child process.
    QProcessEnvironment environment() const;

private:
    struct Saved
    {
        QByteArray name;
        bool present;
        QByteArray value;
    };

    QString m_root;
    QString m_previousConfigFolder;
    QList<Saved> m_saved;
};

} // namespace KstTest

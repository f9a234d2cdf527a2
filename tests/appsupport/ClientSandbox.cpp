#include "appsupport/ClientSandbox.h"

#include "support/TempFolder.h"
#include "tuningfiles/TuningFileManager.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace KstTest {

namespace {

struct Variable
{
    const char* name;
    const char* folder;
};

const Variable SandboxVariables[] = {
    {"HOME", "/home"},
    {"XDG_CONFIG_HOME", "/config"},
    {"XDG_DATA_HOME", "/data"},
    {"XDG_CACHE_HOME", "/cache"},
    {"XDG_STATE_HOME", "/state"},
    {"XDG_RUNTIME_DIR", "/runtime"},
    {"TMPDIR", "/tmp"},
};

} // namespace

ClientSandbox::ClientSandbox()
    : m_root(QString::fromStdString(makeTempFolder("client-sandbox").string()))
    , m_previousConfigFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
    for (const Variable& variable : SandboxVariables) {
        const QString folder = m_root + variable.folder;
        QDir().mkpath(folder);
        m_saved.append({variable.name, qEnvironmentVariableIsSet(variable.name), qgetenv(variable.name)});
        qputenv(variable.name, QFile::encodeName(folder));
    }
    // Qt wants the runtime folder private.
    QFile::setPermissions(m_root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The settings store takes its folder once per process; tell it anew.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder());
}

ClientSandbox::~ClientSandbox()
{
    // The process's tuning-file manager works in whatever home is set: its run
    // ends here, not in the next test's home or the real one.
    TuningFileManager::stopInstance();
    for (const Saved& saved : m_saved) {
        if (saved.present)
            qputenv(saved.name.constData(), saved.value);
        else
            qunsetenv(saved.name.constData());
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_previousConfigFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_previousConfigFolder);
    QDir(m_root).removeRecursively();
}

QProcessEnvironment ClientSandbox::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const Variable& variable : SandboxVariables)
        environment.insert(QString::fromLatin1(variable.name), m_root + variable.folder);
    return environment;
}

} // namespace KstTest

// Arbitrary tuning and preset names, one a line, as listings, manifests and
// the processor's preset list bring them: the tuning-name form and its parts,
// and the local presets folder's names (the free name after the others, a file
// made, renamed, copied and deleted under each). No name may crash them, a
// tuning name always has a base name and a stamp, and no file is ever made
// outside the presets folder.
#include "FuzzClient.h"

#include "presets/FileSystemModel.h"
#include "tuningfiles/TuningFileManager.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const int MaxNames = 16;
const int MaxFileNames = 4;

QString presetsFolder()
{
    return FuzzClient::tempFolder() + QStringLiteral("/presets/LocalPresets");
}

void checkTuningName(const QString& name)
{
    const bool tuning = TuningFileManager::isTuningFileName(name);
    const QString base = TuningFileManager::extractBaseName(name);
    const QString stamp = TuningFileManager::extractTimestamp(name);
    TuningFileManager::extractDateTime(name);
    if (tuning)
        FuzzClient::check(!base.isEmpty() && !stamp.isEmpty());
}

// The parent of the presets folder holds that folder alone, and the presets
// folder files only.
void checkFolders()
{
    const QDir parent(presetsFolder() + QStringLiteral("/.."));
    FuzzClient::check(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      == QStringList{QStringLiteral("LocalPresets")});
    FuzzClient::check(QDir(presetsFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzClient::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList names =
        QString::fromUtf8(FuzzClient::bytes(data, size)).split(QLatin1Char('\n')).mid(0, MaxNames);
    for (const QString& name : names)
        checkTuningName(name);

    QDir(presetsFolder()).removeRecursively();
    QDir().mkpath(presetsFolder());
    FileSystemModel presets(presetsFolder());
    for (const QString& name : names)
        presets.addPreset(name);
    int made = 0;
    for (const QString& name : names) {
        presets.availablePresetName(name);
        if (made == MaxFileNames)
            continue;
        ++made;
        presets.addPresetToFileSystem(name, QStringLiteral("{\"PresetName\":\"x\"}"));
        presets.copy(name, name + QStringLiteral(" copy"));
        presets.rename(name, name + QStringLiteral(" 2"));
        presets.transfer(name + QStringLiteral(" 2"));
        presets.deletePreset(name + QStringLiteral(" copy"));
    }
    checkFolders();
    return 0;
}

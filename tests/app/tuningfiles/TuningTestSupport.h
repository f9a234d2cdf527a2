#pragma once

#include "appsupport/EventWait.h"
#include "tuning/WizardInfo.h"
#include "tuningfiles/TuningFileManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace TuningTest {

inline const QString Spk = QStringLiteral("/SpeakerTunings");
inline const QString Amp = QStringLiteral("/AmplifierData");

// The manager's signals as text, in the order they reached the receiving
// thread: "progress <text>", "initialized true", "brands A|B", "map <groups>",
// "changesApplied", "updatedFromCloud", "tuningsReset", "error <text>", and the
// FTP requests "connect <host>", "list <dir>", "get <dir>/<name>",
// "put <dir>/<name>", "remove <dir>/<name>", "update <dir>/<old> <new>",
// "disconnect".
class ManagerEvents : public QObject
{
public:
    explicit ManagerEvents(TuningFileManager* manager, Qt::ConnectionType type = Qt::AutoConnection)
    {
        using M = TuningFileManager;
        const auto add = [this](const QString& event) { events.append(event); };
        connect(
            manager, &M::progressMessage, this, [add](const QString& text) { add("progress " + text); }, type);
        connect(
            manager, &M::initialized, this,
            [add](bool success) { add(success ? "initialized true" : "initialized false"); }, type);
        connect(
            manager, &M::brandList, this,
            [this, add](const QStringList& list) {
                brands = list;
                add("brands " + list.join('|'));
            },
            type);
        connect(
            manager, &M::mapBrandSeriesToFileInfoList, this,
            [this, add](const BrandSeriesMap& map) {
                this->map = map;
                add(QStringLiteral("map %1").arg(map.size()));
            },
            type);
        connect(
            manager, &M::changesApplied, this, [add] { add("changesApplied"); }, type);
        connect(
            manager, &M::updatedFromCloud, this, [add] { add("updatedFromCloud"); }, type);
        connect(
            manager, &M::tuningsReset, this, [add] { add("tuningsReset"); }, type);
        connect(
            manager, &M::error, this, [add](const QString& text) { add("error " + text); }, type);
        connect(
            manager, &M::connectToHost, this,
            [add](const QString& host, const QString&, const QString&, quint16) { add("connect " + host); }, type);
        connect(
            manager, &M::disconnectFromHost, this, [add] { add("disconnect"); }, type);
        connect(
            manager, &M::requestFileList, this, [add](const QString& dir) { add("list " + dir); }, type);
        connect(
            manager, &M::getFile, this,
            [add](const QString& dir, const QString& name) { add("get " + dir + '/' + name); }, type);
        connect(
            manager, &M::putFile, this,
            [add](const QByteArray&, const QString& dir, const QString& name) { add("put " + dir + '/' + name); },
            type);
        connect(
            manager, &M::removeFile, this,
            [add](const QString& dir, const QString& name) { add("remove " + dir + '/' + name); }, type);
        connect(
            manager, &M::updateFile, this,
            [add](const QByteArray&, const QString& dir, const QString& oldName, const QString& newName) {
                add("update " + dir + '/' + oldName + ' ' + newName);
            },
            type);
    }

    // Waits until the event has come after the first `from` events; its index, or -1.
    int waitFor(const QString& event, int from = 0)
    {
        int found = -1;
        KstTest::waitUntil([&] {
            found = events.indexOf(event, from);
            return found >= 0;
        });
        return found;
    }

    // The events that start with prefix.
    QStringList starting(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& event : events) {
            if (event.startsWith(prefix))
                matching.append(event);
        }
        return matching;
    }

    // The entry of that file in the last map; an empty entry when there is none.
    FileInfo entry(const QString& file) const
    {
        for (const FileInfoList& group : map) {
            for (const FileInfo& info : group) {
                if (info.file() == file)
                    return info;
            }
        }
        return FileInfo();
    }

    QStringList events;
    QStringList brands;
    BrandSeriesMap map;
};

inline QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

inline QString localFolder(const QString& dir)
{
    return applicationDataFolder() + "/TuningFiles/Local" + dir;
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A plain tuning document of the folder's kind.
inline QByteArray tuningXml(const QString& dir)
{
    return dir == TuningFileManager::SpeakerDir ? QByteArray("<SpeakerTuning Brand='T'/>")
                                                : QByteArray("<AmplifierData Brand='T'/>");
}

// A ".hdf" container of the text, checked under name.
inline QByteArray hdfFile(const QString& name, const QByteArray& text)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("input.xml");
    const QString output = folder.filePath(name);
    writeFile(input, text);
    if (!WizardInfo::encodeHdf(input.toStdString(), output.toStdString(), name.toStdString(), true))
        return QByteArray();
    return readFile(output);
}

// The built-in library's files of one folder.
inline QStringList builtInFiles(const QString& dir)
{
    return fileNames(":/TuningFiles/Local" + dir);
}

// The built-in library's files of one folder but those of brand "Custom".
inline QStringList builtInTunings(const QString& dir)
{
    QStringList names;
    for (const QString& name : builtInFiles(dir)) {
        if (!name.startsWith("Custom_"))
            names.append(name);
    }
    return names;
}

// The files of a folder as base name -> newest stamp.
inline QMap<QString, QString> newestByBaseName(const QStringList& files)
{
    QMap<QString, QString> newest;
    for (const QString& file : files) {
        const QString base = TuningFileManager::extractBaseName(file);
        const QString stamp = TuningFileManager::extractTimestamp(file);
        if (!newest.contains(base)
            || TuningFileManager::extractDateTime(file)
                   > TuningFileManager::extractDateTime(base + '_' + newest.value(base) + ".xml"))
            newest.insert(base, stamp);
    }
    return newest;
}

// The local store holds exactly the built-in library and the wizard's copy its
// newest version of every tuning.
inline void expectBuiltInLibraryInStores()
{
    for (const QString& dir : {Spk, Amp}) {
        EXPECT_EQ(fileNames(localFolder(dir)), builtInFiles(dir));
        const QString factory = applicationDataFolder() + "/TuningFiles/Factory" + dir;
        EXPECT_EQ(newestByBaseName(fileNames(factory)), newestByBaseName(builtInFiles(dir)));
    }
}

} // namespace TuningTest

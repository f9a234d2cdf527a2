#pragma once

#include <QString>
#include <QStringList>

// Files in the folders the client downloads into: names that must stay inside
// their folder, and deletion of read-only files.
class CacheFolder
{
public:
    // The application-data folder: the model's data folder once start-up has
    // set it, else the platform's per-user application-data location.
    static QString applicationDataFolder();

    // A name that stays inside any folder: not empty, not "." or "..", without
    // "/", "\" or control characters.
    static bool isPlainName(const QString& name);
    // folder + "/" + name for a plain name (above), empty otherwise.
    static QString pathInside(const QString& folder, const QString& name);

    // Gives the file its owner's write permission and deletes it; a symbolic
    // link is deleted itself, its target untouched. Whether nothing is left.
    static bool removeFile(const QString& path);

    // The names of the folder's files (not folders), sorted as case-sensitive text.
    static QStringList fileNames(const QString& folder);

    // Deletes every file of the folder except those named in keep.
    static void removeFilesExcept(const QString& folder, const QStringList& keep);
};

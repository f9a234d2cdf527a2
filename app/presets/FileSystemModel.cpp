/*
 * Manages a folder of preset files and lists their names as rows. Adding, copying, renaming and
 * deleting raise busy, check the names, work on the disk and lower busy again, while transfer only
 * reads a file and emits its content. The rows are a snapshot taken by populateModel, which the
 * changing operations run again after their work. Copying goes through addPresetToFileSystem, and
 * both adding and renaming end in updateNameInConfig, which keeps the "PresetName" inside a file
 * equal to the file's name.
 */
#include "presets/FileSystemModel.h"

#include "common/ModelPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

const QString FileSystemModel::RefusedNameMessage = QStringLiteral("Not a usable preset name.");

namespace {

QString localPresetsFolder()
{
    // A data folder set in the model paths comes first; the platform's application-data location
    // serves only when that is empty.
    QString data = QFile::decodeName(QByteArray::fromStdString(getModelPaths().dataFolder));
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data + QStringLiteral("/LocalPresets");
}

// The file's top-level object; empty when it holds none.
QJsonObject readPreset(QFile& file, QJsonParseError* error = nullptr)
{
    return QJsonDocument::fromJson(file.readAll(), error).object();
}

QByteArray compact(const QJsonObject& preset)
{
    return QJsonDocument(preset).toJson(QJsonDocument::Compact);
}

// Written under a temporary name and renamed into place, so a file is never left half written.
bool writeWhole(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result need not be looked at here: QSaveFile remembers a failed write, and commit then
    // returns false and leaves the old file as it was.
    file.write(content);
    return file.commit();
}

bool isDecimal(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII digits count. QChar's own digit test also takes digits of other scripts, which
    // countedUp could not carry.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString withoutLeadingZeros(const QString& digits)
{
    int first = 0;
    // Stops before the last digit, so "007" gives "7" and "000" gives "0", not empty text.
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

// Decimal digits counted up by one as text, so no length overflows ("99" gives "100").
QString countedUp(QString digits)
{
    // Trailing nines turn to zeros and the digit before them goes up: "129" becomes "120", then
    // "130". When all were nines, at ends at -1 and a 1 is put in front.
    int at = digits.size() - 1;
    while (at >= 0 && digits[at] == QLatin1Char('9'))
        digits[at--] = QLatin1Char('0');
    if (at < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[at] = QChar(digits[at].unicode() + 1);
    return digits;
}

} // namespace

FileSystemModel::FileSystemModel(QObject* parent)
    : FileSystemModel(localPresetsFolder(), parent)
{
}

FileSystemModel::FileSystemModel(const QString& folder, QObject* parent)
    : QAbstractListModel(parent)
    , m_folder(QDir(folder).absolutePath())
{
    qDebug().noquote() << "downloading location is: " + m_folder;
    if (!QDir(m_folder).exists()) {
        qDebug() << "creating directory MoraPresets";
        if (!QDir().mkdir(m_folder))
            qDebug() << " Dir not created";
    }
}

bool FileSystemModel::acceptableName(const QString& name)
{
    // The trimmed text serves the blank test only; blanks around a name are kept. Two dots are
    // refused anywhere, so "a..b" is too.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // Both separators are refused on every platform, as are the control characters below 0x20
        // and DEL.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString FileSystemModel::nameRefusal(const QString& name) const
{
    if (acceptableName(name))
        return QString();
    return RefusedNameMessage
           + QStringLiteral(" A preset file's name does not begin with a dot and holds no \"..\", \"/\" or \"\\\".");
}

// True means refused, and the caller must return at once. The busy(false) sent here ends the
// busy(true) the caller has raised before.
bool FileSystemModel::refuse(const QString& name)
{
    if (acceptableName(name))
        return false;
    qWarning() << "Preset file name refused:" << name;
    emit busy(false, RefusedNameMessage);
    return true;
}

QString FileSystemModel::pathOf(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name;
}

int FileSystemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_files.size();
}

QVariant FileSystemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_files.size() || role != ModelPresetNameRole)
        return QVariant();
    return m_files.at(index.row());
}

QHash<int, QByteArray> FileSystemModel::roleNames() const
{
    return {{ModelPresetNameRole, "ModelPresetName"}};
}

void FileSystemModel::clearModel()
{
    qDebug() << "Refreshing file system model";
    beginResetModel();
    m_files.clear();
    endResetModel();
}

void FileSystemModel::addPreset(QString PresetData)
{
    beginInsertRows(QModelIndex(), m_files.size(), m_files.size());
    m_files.append(PresetData);
    endInsertRows();
}

void FileSystemModel::populateModel()
{
    // The whole list is reset and filled anew in the folder's own order, so row numbers held from
    // before no longer apply.
    clearModel();
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : names)
        addPreset(name);
}

void FileSystemModel::addPresetToFileSystem(QString fileName, QString presetConfig)
{
    emit busy(true, QStringLiteral("Adding preset to file system..."));
    if (refuse(fileName))
        return;
    const QString path = pathOf(fileName);
    if (QFileInfo::exists(path)) {
        qDebug() << "Skipping Overwrite";
        emit busy(false, QString());
        return;
    }
    qDebug() << "New preset being added";
    // The text is stored as given at first. updateNameInConfig then reads it back and rewrites it
    // as compact JSON with the name set, so text that holds no object ends as an object with
    // "PresetName" alone.
    if (!writeWhole(path, presetConfig.toUtf8())) {
        qDebug() << "File open failed";
        emit busy(false, QString());
        return;
    }
    updateNameInConfig(fileName);
    populateModel();
    emit busy(false, QString());
}

void FileSystemModel::updateNameInConfig(const QString& name)
{
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "File open failed";
        return;
    }
    QJsonObject preset = readPreset(file);
    // Closed before the rewrite, since Windows does not let a file be replaced while it is open
    // like this.
    file.close();
    preset.insert(QStringLiteral("PresetName"), name);
    if (!writeWhole(pathOf(name), compact(preset))) {
        qDebug() << "File open failed";
        return;
    }
    qDebug() << "renaming preset done";
    populateModel();
    // Sent after the list is read anew, so the index fits the new rows; it is -1 when the name is
    // not among them.
    emit indexOfEditedPreset(m_files.indexOf(name));
}

void FileSystemModel::copy(QString fromFile, QString toFile)
{
    emit busy(true, QStringLiteral("Copying preset to file system..."));
    if (refuse(fromFile) || refuse(toFile))
        return;
    QFile source(pathOf(fromFile));
    if (!source.open(QIODevice::ReadOnly)) {
        qDebug() << "File open failed";
        emit busy(false, QString());
        return;
    }
    QJsonObject preset = readPreset(source);
    source.close();
    preset.insert(QStringLiteral("PresetName"), toFile);
    // Lowers the busy raised above on each of its ways out, also when toFile exists already and is
    // left untouched.
    addPresetToFileSystem(toFile, QString::fromUtf8(compact(preset)));
}

void FileSystemModel::rename(QString fileName, QString newName)
{
    emit busy(true, QStringLiteral("Renaming preset..."));
    if (refuse(fileName) || refuse(newName))
        return;
    // Also ends a rename to the same name, with nothing changed.
    if (QFileInfo::exists(pathOf(newName))) {
        qDebug() << "Rename failed";
        emit busy(false, QString());
        return;
    }
    qDebug() << "Renaming in progress...";
    QFile file(pathOf(fileName));
    if (!file.exists()) {
        qDebug() << "File open failed";
        emit busy(false, QString());
        return;
    }
    // The file moves first; only then is the "PresetName" inside it brought in line with the new
    // name.
    if (file.rename(pathOf(newName))) {
        qDebug() << "Rename file successful";
        updateNameInConfig(newName);
    }
    emit busy(false, QString());
    qDebug() << "Error : " << file.error();
}

void FileSystemModel::deletePreset(QString deleteFile)
{
    emit busy(true, QStringLiteral("Deleting preset..."));
    if (refuse(deleteFile))
        return;
    const bool removed = QFile::remove(pathOf(deleteFile));
    // Read anew even when nothing was removed, so a file that has meanwhile gone from the folder
    // leaves the list. presetDeleted follows only a real removal, when the row is already gone.
    populateModel();
    emit busy(false, QString());
    if (removed)
        emit presetDeleted(deleteFile);
}

void FileSystemModel::transfer(QString transferFileName)
{
    // Checked without refuse, which would emit busy: this method raises none.
    if (!acceptableName(transferFileName)) {
        qWarning() << "Preset file name refused:" << transferFileName;
        return;
    }
    QFile file(pathOf(transferFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "File open failed";
        return;
    }
    QJsonParseError error;
    const QJsonObject preset = readPreset(file, &error);
    qDebug().noquote() << "parse error: " + error.errorString();
    emit presetAvailable(QString::fromUtf8(compact(preset)));
}

QString FileSystemModel::availablePresetName(QString str)
{
    // Compared with the rows, not the folder, so the answer is as fresh as the last populateModel.
    const QSet<QString> taken(m_files.cbegin(), m_files.cend());
    if (!taken.contains(str))
        return str;
    const int blank = str.lastIndexOf(QLatin1Char(' '));
    // A bare number counts on by itself, without a blank before it.
    QString stem = blank < 0 ? QString() : str.left(blank + 1);
    QString counter = blank < 0 ? str : str.mid(blank + 1);
    // The last word counts only when it is a number. "My Show" gets the stem "My Show " and the
    // counter 1, so the first try is "My Show 2"; "Show 09" keeps the stem "Show " and goes on
    // with "Show 10".
    if (!isDecimal(counter)) {
        stem = str + QLatin1Char(' ');
        counter = QStringLiteral("1");
    }
    counter = withoutLeadingZeros(counter);
    // Counts at least once, then past each taken name. It ends because the list is finite and the
    // counter has no upper limit.
    do
        counter = countedUp(counter);
    while (taken.contains(stem + counter));
    return stem + counter;
}

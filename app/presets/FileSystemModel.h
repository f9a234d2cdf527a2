#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// The operator's preset files: one file per preset in the application-data
// folder's "LocalPresets", named as the preset and holding it as one compact
// JSON object whose "PresetName" is the file's name. The list shows the
// folder's files; a preset fetched from a device slot is saved here, and a
// file is read back to be transferred into a slot. Names that could leave the
// folder or hide a file are refused; files are written whole or not at all.
class FileSystemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles
    {
        ModelPresetNameRole = Qt::UserRole + 1
    };

    static const QString RefusedNameMessage;

    // The application-data folder's "LocalPresets", made when missing.
    explicit FileSystemModel(QObject* parent = nullptr);
    explicit FileSystemModel(const QString& folder, QObject* parent = nullptr);

    QString folder() const { return m_folder; }
    // A bare, visible file name: not blank, no separators, "..", NUL or
    // control characters, no leading ".".
    static bool acceptableName(const QString& name);
    // Why no file can have the name, for the user; empty for an acceptable one.
    Q_INVOKABLE QString nameRefusal(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void populateModel();
    Q_INVOKABLE void deletePreset(QString deleteFile);
    // Emits presetAvailable with the file's preset as compact JSON ("{}" for a file that holds no object).
    Q_INVOKABLE void transfer(QString transferFileName);
    // The name itself when no row has it, else the next free one counting up
    // ("Show" gives "Show 2", "Show 2" gives "Show 3").
    Q_INVOKABLE QString availablePresetName(QString str);
    Q_INVOKABLE void copy(QString fromFile, QString toFile);
    Q_INVOKABLE void rename(QString fileName, QString newName);
    // A new file; an existing one is never overwritten.
    Q_INVOKABLE void addPresetToFileSystem(QString fileName, QString presetConfig);

signals:
    void busy(bool busy, QString msg);
    void presetAvailable(QString configData);
    void presetDeleted(QString deleteFile);
    void indexOfEditedPreset(int editedPresetNum);
    void transferPresetToDevice(QString config);

public slots:
    void clearModel();
    void addPreset(QString PresetData);

private:
    QString pathOf(const QString& name) const;
    // Sets "PresetName" of the file to its name; the list is read anew.
    void updateNameInConfig(const QString& name);
    // Refuses (logged, busy lowered) a name that is not acceptable.
    bool refuse(const QString& name);

    QString m_folder;
    QStringList m_files;
};

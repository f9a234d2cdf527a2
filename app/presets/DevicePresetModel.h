#pragma once

#include "presets/PresetInfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>

class PresetProvider;

// The presets screen's list of the device's preset slots, one row per slot
// in the order the device reports them, filled over a presets connection of
// its own (PresetProvider) that opens with the model. The operations go to
// the device; after a store, recall or transfer it acknowledged, the next
// names reply is taken into the rows in place, row by row from the top (a
// changed slot is a data change, rows it no longer lists go), so the rows a
// view shows, its place and a touch on a row outlive the reading. A rename
// or delete reaches the list through updatePresetName (the processor names a
// deleted slot "Empty"). A password the device refuses is asked for
// (passwordRequired; enterPassword or cancelLogin).
class DevicePresetModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles
    {
        ModelPresetNameRole = Qt::UserRole + 1,
        ModelPresetIdRole
    };

    explicit DevicePresetModel(QObject* parent = nullptr);
    // With a provider made elsewhere (tests shorten its waits).
    explicit DevicePresetModel(std::unique_ptr<PresetProvider> provider, QObject* parent = nullptr);
    ~DevicePresetModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The ids are preset numbers as decimal text.
    Q_INVOKABLE void presetFetch(QString id);
    Q_INVOKABLE void store(QString id, QString name);
    Q_INVOKABLE void recall(QString id, QString name);
    Q_INVOKABLE void rename(QString id, QString name);
    // presetName is not used: the preset's own "PresetName" goes with it.
    Q_INVOKABLE void transfer(QString id, QString presetName, QString presetConfig);
    Q_INVOKABLE void deletePreset(QString id, QString name);
    // A value of the node Settings' "PresetNameChange": {`name`:...,`presetID`:...}.
    Q_INVOKABLE void updatePresetName(QString presetNameChange);
    // After passwordRequired: log in with the user's password, or give up.
    Q_INVOKABLE void enterPassword(QString password);
    Q_INVOKABLE void cancelLogin();

    // The row of the preset number; -1 when none.
    Q_INVOKABLE int rowOfPreset(int id) const;
    // The name the list holds for the preset number; empty when it has no such row.
    Q_INVOKABLE QString nameOfPreset(int id) const;

signals:
    void presetAvailable(QString presetData);
    void busy(bool state, QString msg);
    // The rows or a name changed (the views read a slot's state afresh).
    void presetsChanged();
    void passwordRequired();

public slots:
    // The next slots reported replace the rows from the top.
    void refreshModel();
    // The next row: in place of the row there, or after the last.
    void addPreset(const PresetInfo& preset);
    // A names reply ended: rows it did not reach after a refresh go.
    void endPresetNames();

private:
    std::unique_ptr<PresetProvider> m_provider;
    QList<PresetInfo> m_presets;
    // Where addPreset puts the next slot.
    int m_nextRow = 0;
    // Names replies asked for by refreshes and not ended yet; each one
    // replaces the rows from the top.
    int m_pendingRefills = 0;
};

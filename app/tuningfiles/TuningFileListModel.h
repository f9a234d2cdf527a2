#pragma once

#include "tuningfiles/FileInfo.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

class TuningFileManager;

// The Manage Tunings page's list: one row per brand and series group of the
// local tuning files, with the action the user chose for the group. It passes
// the page's requests to the tuning-file manager and repeats what the manager
// reports; all traffic with the manager's thread is queued.
class TuningFileListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString brandFilter READ brandFilter)
    Q_PROPERTY(bool enableApplyCancel READ enableApplyCancel WRITE setEnableApplyCancel NOTIFY enableApplyCancelChanged)

public:
    enum FileInfoRoles
    {
        TypeRole = Qt::UserRole + 1,
        BrandSeriesRole,
        StateRole,
        ActionRole,
        UpdateRole,
        AddRemoveRole,
        FilterRole
    };
    Q_ENUM(FileInfoRoles)

    static constexpr int ResetDelayMs = 100;

    // Works with the process's tuning-file manager.
    explicit TuningFileListModel(QObject* parent = nullptr);
    TuningFileListModel(TuningFileManager* manager, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString brandFilter() const { return m_brandFilter; }
    bool enableApplyCancel() const { return m_enableApplyCancel; }
    void setEnableApplyCancel(bool enable);

    Q_INVOKABLE void initializeModel(bool full = true);
    Q_INVOKABLE void filterBy(const QString& brand);
    Q_INVOKABLE void applyChanges();
    Q_INVOKABLE void discardChanges();
    Q_INVOKABLE void updateFromCloud();
    Q_INVOKABLE void resetTunings();
    Q_INVOKABLE void parseAndSetEnableApplyCancel();

signals:
    void progressMessage(QString message);
    void error(QString errorString);
    void initialized(bool success);
    void brandList(QStringList brandList);
    void signalInitialize(QString ip, bool full);
    void signalApplyChanges(BrandSeriesMap mapBrandSeriesToFileInfoList);
    void signalUpdateFromCloud();
    void signalResetTunings();
    void enableApplyCancelChanged(bool enable);

public slots:
    void onMapBrandSeriesToFileInfoList(BrandSeriesMap fileInfoList);
    void onChangesApplied();
    void onUpdatedFromCloud();
    void onTuningsReset();
    void reInitialize(bool full = true);
    void onResetModel();

private:
    const FileInfoList* group(int row) const;
    void removeAllRows();

    BrandSeriesMap m_received;
    BrandSeriesMap m_working;
    QString m_brandFilter;
    QTimer m_resetTimer;
    bool m_enableApplyCancel = false;
};

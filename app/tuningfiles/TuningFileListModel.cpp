/*
 * Presents a map of file groups as a flat, editable list and relays requests and reports between
 * the page and the manager. A received map is stored twice: edits go to m_working, which
 * applyChanges() sends off, while m_received stays as it came so that discardChanges() can restore
 * it. When the manager reports that changes, a cloud update or a reset are done, the rows are
 * dropped and initializeModel() asks for a fresh map, which fills the list again.
 */
#include "tuningfiles/TuningFileListModel.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "tuningfiles/TuningFileManager.h"

#include <iterator>

TuningFileListModel::TuningFileListModel(QObject* parent)
    : TuningFileListModel(TuningFileManager::instance(), parent)
{
}

TuningFileListModel::TuningFileListModel(TuningFileManager* manager, QObject* parent)
    : QAbstractListModel(parent)
    , m_brandFilter(FileInfo::ShowAll)
{
    // Single shot and restarted by each start(), so several filter changes or a discard within 100
    // ms end in one model reset.
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(ResetDelayMs);
    connect(&m_resetTimer, &QTimer::timeout, this, &TuningFileListModel::onResetModel, Qt::DirectConnection);

    const auto queued = Qt::QueuedConnection;
    connect(manager, &TuningFileManager::mapBrandSeriesToFileInfoList, this,
            &TuningFileListModel::onMapBrandSeriesToFileInfoList, queued);
    connect(manager, &TuningFileManager::brandList, this, &TuningFileListModel::brandList, queued);
    connect(manager, &TuningFileManager::initialized, this, &TuningFileListModel::initialized, queued);
    connect(manager, &TuningFileManager::changesApplied, this, &TuningFileListModel::onChangesApplied, queued);
    connect(manager, &TuningFileManager::updatedFromCloud, this, &TuningFileListModel::onUpdatedFromCloud, queued);
    connect(manager, &TuningFileManager::tuningsReset, this, &TuningFileListModel::onTuningsReset, queued);
    connect(manager, &TuningFileManager::progressMessage, this, &TuningFileListModel::progressMessage, queued);
    connect(manager, &TuningFileManager::error, this, &TuningFileListModel::error, queued);
    // initialize() is overloaded in the manager, so the two-argument form has to be picked
    // explicitly.
    connect(this, &TuningFileListModel::signalInitialize, manager,
            QOverload<QString, bool>::of(&TuningFileManager::initialize), queued);
    connect(this, &TuningFileListModel::signalApplyChanges, manager, &TuningFileManager::onSignalApplyChanges, queued);
    connect(this, &TuningFileListModel::signalUpdateFromCloud, manager, &TuningFileManager::onSignalUpdateFromCloud,
            queued);
    connect(this, &TuningFileListModel::signalResetTunings, manager, &TuningFileManager::onSignalResetTunings, queued);
}

const FileInfoList* TuningFileListModel::group(int row) const
{
    if (row < 0 || row >= m_working.size())
        return nullptr;
    // Rows follow the map's key order, and a row is found by stepping from the beginning. The
    // pointer leads into m_working and holds only until that map changes.
    const FileInfoList& entries = std::next(m_working.constBegin(), row).value();
    return entries.isEmpty() ? nullptr : &entries;
}

int TuningFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_working.size();
}

QVariant TuningFileListModel::data(const QModelIndex& index, int role) const
{
    const FileInfoList* entries = group(index.row());
    if (!entries)
        return QVariant();
    const FileInfo& first = entries->first();
    bool anyLoaded = false;
    bool anyOther = false;
    for (const FileInfo& entry : *entries) {
        if (entry.isLoaded())
            anyLoaded = true;
        else
            anyOther = true;
    }
    // A group with one loaded entry and one that is not reads as HasUpdate and offers "Update" as
    // well as "Remove"; with none loaded it reads as NotLoaded and offers "Add".
    const bool mixed = anyLoaded && anyOther;
    switch (role) {
    case TypeRole:
        return first.type();
    case BrandSeriesRole:
        return first.brandSeries();
    case StateRole:
        return mixed ? FileInfo::HasUpdate : anyLoaded ? FileInfo::Loaded : FileInfo::NotLoaded;
    case ActionRole:
        return first.action();
    case UpdateRole:
        return mixed ? QStringLiteral("Update") : QString();
    case AddRemoveRole:
        return anyLoaded ? QStringLiteral("Remove") : QStringLiteral("Add");
    case FilterRole:
        // The filter hides nothing here: the row count stays the same, and the view learns by this
        // role whether a row matches.
        return first.matchesFilter(m_brandFilter);
    default:
        return QVariant();
    }
}

bool TuningFileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!group(index.row()))
        return false;
    if (role != ActionRole)
        return QAbstractListModel::setData(index, value, role);
    // A group's action is kept in its first entry alone; data(), parseAndSetEnableApplyCancel()
    // and the manager's apply read it there. The non-const begin() detaches m_working from
    // m_received, so the received copy keeps its action.
    FileInfoList& entries = std::next(m_working.begin(), index.row()).value();
    const bool stored = entries.first().setAction(value.toString());
    parseAndSetEnableApplyCancel();
    if (stored)
        emit dataChanged(index, index, {ActionRole});
    return stored;
}

Qt::ItemFlags TuningFileListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> TuningFileListModel::roleNames() const
{
    return {{TypeRole, "typeRole"},     {BrandSeriesRole, "brandSeriesRole"}, {StateRole, "stateRole"},
            {ActionRole, "actionRole"}, {UpdateRole, "updateRole"},           {AddRemoveRole, "addRemoveRole"},
            {FilterRole, "filterRole"}};
}

void TuningFileListModel::setEnableApplyCancel(bool enable)
{
    if (m_enableApplyCancel == enable)
        return;
    m_enableApplyCancel = enable;
    emit enableApplyCancelChanged(enable);
}

void TuningFileListModel::initializeModel(bool full)
{
    const QString ip = Zq8Settings().value(SettingsKeys::CurrentDeviceAddress, QString()).toString();
    emit signalInitialize(ip, full);
}

void TuningFileListModel::filterBy(const QString& brand)
{
    // FilterRole depends on the brand in every row, so the delayed reset makes the views read all
    // rows again.
    m_brandFilter = brand;
    m_resetTimer.start();
}

void TuningFileListModel::applyChanges()
{
    emit signalApplyChanges(m_working);
}

void TuningFileListModel::discardChanges()
{
    m_working = m_received;
    m_resetTimer.start();
}

void TuningFileListModel::updateFromCloud()
{
    emit signalUpdateFromCloud();
}

void TuningFileListModel::resetTunings()
{
    emit signalResetTunings();
}

void TuningFileListModel::parseAndSetEnableApplyCancel()
{
    // Apply and Cancel are enabled while at least one group's action differs from NoChange;
    // setting the last such group back to NoChange disables them.
    bool changed = false;
    for (const FileInfoList& entries : qAsConst(m_working)) {
        if (!entries.isEmpty() && entries.first().action() != FileInfo::NoChange)
            changed = true;
    }
    setEnableApplyCancel(changed);
}

void TuningFileListModel::removeAllRows()
{
    // beginRemoveRows() needs a last row not below the first; an empty map would give 0 to -1.
    if (m_working.isEmpty()) {
        m_received.clear();
        return;
    }
    beginRemoveRows(QModelIndex(), 0, m_working.size() - 1);
    m_working.clear();
    m_received.clear();
    endRemoveRows();
}

void TuningFileListModel::onMapBrandSeriesToFileInfoList(BrandSeriesMap fileInfoList)
{
    // Rows of an earlier list go first, so the views count what the model holds.
    removeAllRows();
    if (fileInfoList.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, fileInfoList.size() - 1);
    m_working = fileInfoList;
    m_received = fileInfoList;
    endInsertRows();
}

void TuningFileListModel::onChangesApplied()
{
    reInitialize(true);
}

void TuningFileListModel::onUpdatedFromCloud()
{
    reInitialize(false);
}

void TuningFileListModel::onTuningsReset()
{
    reInitialize(true);
}

void TuningFileListModel::reInitialize(bool full)
{
    // The brand list is emptied first and filled again by the manager's next brandList. After an
    // apply or a reset the processor is listed anew (full); after a cloud update the local files
    // are what changed, so its last listing is kept.
    emit brandList(QStringList());
    removeAllRows();
    initializeModel(full);
}

void TuningFileListModel::onResetModel()
{
    beginResetModel();
    endResetModel();
    setEnableApplyCancel(false);
}

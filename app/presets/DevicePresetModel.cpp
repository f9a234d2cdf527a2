/*
 * Shows the device's preset slots as a flat Qt list and passes the user's operations on to a
 * PresetProvider. The provider's signals drive the rows in a fixed sequence: refreshModel marks a
 * refill as pending, addPreset takes one slot per call from the top down, and endPresetNames cuts
 * off what the reply did not reach. m_nextRow and m_pendingRefills carry the state between these
 * calls. updatePresetName works outside that sequence and changes one row found by its preset
 * number.
 */
#include "presets/DevicePresetModel.h"

#include "common/MoravexCommand.h"
#include "presets/PresetProvider.h"

#include <QDebug>

#include <json/json.h>

DevicePresetModel::DevicePresetModel(QObject* parent)
    : DevicePresetModel(std::make_unique<PresetProvider>(), parent)
{
}

DevicePresetModel::DevicePresetModel(std::unique_ptr<PresetProvider> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(std::move(provider))
{
    connect(m_provider.get(), &PresetProvider::presetInfoAvailable, this, &DevicePresetModel::addPreset);
    connect(m_provider.get(), &PresetProvider::refreshRequestSent, this, &DevicePresetModel::refreshModel);
    connect(m_provider.get(), &PresetProvider::presetAvailable, this, &DevicePresetModel::presetAvailable);
    connect(m_provider.get(), &PresetProvider::busy, this, &DevicePresetModel::busy);
    connect(m_provider.get(), &PresetProvider::presetNamesEnded, this, &DevicePresetModel::endPresetNames);
    connect(m_provider.get(), &PresetProvider::passwordRequired, this, &DevicePresetModel::passwordRequired);
}

// Defaulted here, where PresetProvider is a complete type, as the unique_ptr needs to delete it.
DevicePresetModel::~DevicePresetModel() = default;

int DevicePresetModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : m_presets.size();
}

QVariant DevicePresetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_presets.size())
        return QVariant();
    const PresetInfo& preset = m_presets.at(index.row());
    if (role == ModelPresetNameRole)
        return preset.name;
    if (role == ModelPresetIdRole)
        return preset.id;
    return QVariant();
}

QHash<int, QByteArray> DevicePresetModel::roleNames() const
{
    return {{ModelPresetNameRole, "ModelPresetName"}, {ModelPresetIdRole, "ModelPresetId"}};
}

void DevicePresetModel::presetFetch(QString id)
{
    // Answered later through presetAvailable, when the slot's reply has come in.
    m_provider->fetchPreset(id);
}

void DevicePresetModel::store(QString id, QString name)
{
    m_provider->store(id, name);
}

void DevicePresetModel::recall(QString id, QString name)
{
    m_provider->recall(id, name);
}

void DevicePresetModel::rename(QString id, QString name)
{
    m_provider->rename(id, name);
}

void DevicePresetModel::transfer(QString id, QString presetName, QString presetConfig)
{
    Q_UNUSED(presetName);
    m_provider->transfer(id, presetConfig);
}

void DevicePresetModel::deletePreset(QString id, QString name)
{
    m_provider->deletePreset(id, name);
}

void DevicePresetModel::enterPassword(QString password)
{
    m_provider->enterPassword(password);
}

void DevicePresetModel::cancelLogin()
{
    m_provider->cancelLogin();
}

void DevicePresetModel::refreshModel()
{
    qDebug() << "Refreshing device preset model";
    // Only the first pending refresh rewinds. One that comes while a reply is still awaited leaves
    // the position alone, and endPresetNames rewinds for it: two refreshes make the count 2, the
    // first end lowers it to 1 and sets the row to 0.
    if (m_pendingRefills++ == 0)
        m_nextRow = 0;
}

void DevicePresetModel::addPreset(const PresetInfo& preset)
{
    // Advanced before the comparison, so an unchanged slot still uses up its row.
    const int row = m_nextRow++;
    if (row < m_presets.size()) {
        const PresetInfo& shown = m_presets.at(row);
        if (shown.name == preset.name && shown.id == preset.id)
            return;
        m_presets[row] = preset;
        emit dataChanged(index(row), index(row));
    } else {
        beginInsertRows(QModelIndex(), m_presets.size(), m_presets.size());
        m_presets.append(preset);
        endInsertRows();
    }
    emit presetsChanged();
}

void DevicePresetModel::endPresetNames()
{
    // The names reply after the login follows no refresh: its rows were just appended and nothing
    // is trimmed.
    if (m_pendingRefills == 0)
        return;
    // Read before the rewind below can zero it. With 100 rows and a reply of 98 slots, end is 98
    // and rows 98 and 99 go.
    const int end = m_nextRow;
    // A later refresh's reply starts at the top again.
    if (--m_pendingRefills > 0)
        m_nextRow = 0;
    if (end >= m_presets.size())
        return;
    beginRemoveRows(QModelIndex(), end, m_presets.size() - 1);
    m_presets.erase(m_presets.begin() + end, m_presets.end());
    endRemoveRows();
    emit presetsChanged();
}

int DevicePresetModel::rowOfPreset(int id) const
{
    for (int row = 0; row < m_presets.size(); ++row) {
        if (m_presets.at(row).id == id)
            return row;
    }
    return -1;
}

QString DevicePresetModel::nameOfPreset(int id) const
{
    const int row = rowOfPreset(id);
    return row < 0 ? QString() : m_presets.at(row).name;
}

void DevicePresetModel::updatePresetName(QString presetNameChange)
{
    // The processor writes the notice with back quotes for double quotes (and
    // a back quote of a name escaped); reading it back the same way keeps
    // quotes and back quotes inside the name.
    Json::Value notice;
    // A notice that cannot be read becomes an empty object, so it fails the member check below
    // like one with missing members.
    if (!parseJsonText(presetNameChange.toStdString(), notice, true) || !notice.isObject())
        notice = Json::Value(Json::objectValue);
    if (!notice.isMember("name") || !notice.isMember("presetID")) {
        qDebug() << "Improper format: preset rename cmd change";
        return;
    }
    // JsonCpp's asString throws on objects and arrays, so those give empty text. A number becomes
    // its decimal text: 7 and "7" name the same preset.
    const auto text = [&notice](const char* member) {
        const Json::Value& value = notice[member];
        return value.isObject() || value.isArray() ? QString() : QString::fromStdString(value.asString());
    };
    const QString name = text("name");
    const int id = text("presetID").toInt(nullptr, 10);
    const int row = rowOfPreset(id);
    if (row < 0) {
        qDebug() << "Index out of range";
        return;
    }
    // Compared before the row is overwritten, so a notice repeating the known name signals
    // nothing.
    const bool changed = m_presets.at(row).name != name;
    m_presets[row] = PresetInfo{name, id};
    if (changed) {
        emit dataChanged(index(row), index(row));
        emit presetsChanged();
    }
}

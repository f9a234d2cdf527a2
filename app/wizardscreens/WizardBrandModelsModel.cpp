/*
 * Serves the model rows of one brand to a view. Writing brand emits brandChanged, which the
 * constructor ties to onBrandChanged, and that slot empties the list and refills it from the brand
 * table of the latest brand list model. The wizard state is only stored and announced; it has no
 * effect on the rows.
 */
#include "wizardscreens/WizardBrandModelsModel.h"

#include "wizardscreens/WizardBrandListViewModel.h"

#include <QDebug>

WizardBrandModelsModel::WizardBrandModelsModel(QObject* parent)
    : QAbstractListModel(parent)
{
    connect(this, &WizardBrandModelsModel::brandChanged, this, &WizardBrandModelsModel::onBrandChanged);
}

WizardBrandModelsModel::~WizardBrandModelsModel()
{
    qDebug() << "Clearing inner list view model";
}

int WizardBrandModelsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant WizardBrandModelsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size() || role != TextRole)
        return QVariant();
    return m_rows[index.row()];
}

QHash<int, QByteArray> WizardBrandModelsModel::roleNames() const
{
    return {{TextRole, "listViewElementText"}};
}

void WizardBrandModelsModel::setWizardState(const QString& state)
{
    m_wizardState = state;
    emit wizardStateChanged(state);
}

void WizardBrandModelsModel::setBrand(const QString& brand)
{
    m_brand = brand;
    // Emitted even for an unchanged brand, so writing the same brand again rereads the table.
    emit brandChanged(brand);
}

void WizardBrandModelsModel::onBrandChanged(QString str)
{
    // The old rows go first, so the list is left empty when there is no brand list model to read.
    beginResetModel();
    m_rows.clear();
    endResetModel();
    const WizardBrandListViewModel* brands = WizardBrandListViewModel::latest();
    if (!brands)
        return;
    for (const QString& row : brands->brandTable().modelRows(str)) {
        // First and last are the same index because one row is added at the end: the third row is
        // announced as 2 to 2.
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
        m_rows.append(row);
        endInsertRows();
    }
}

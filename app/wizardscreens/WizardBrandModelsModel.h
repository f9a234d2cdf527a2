#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// The series-and-model rows of one brand of the wizard's loudspeaker or
// amplifier choice, taken from the brand table of the latest
// WizardBrandListViewModel, each brand's rows followed by "Not listed??".
// Every write of brand makes the rows anew.
class WizardBrandModelsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(QString brand READ brand WRITE setBrand NOTIFY brandChanged)
public:
    enum Roles
    {
        TextRole = Qt::UserRole + 1
    };

    explicit WizardBrandModelsModel(QObject* parent = nullptr);
    ~WizardBrandModelsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    QString brand() const { return m_brand; }
    void setBrand(const QString& brand);

signals:
    void wizardStateChanged(QString str);
    void brandChanged(QString str);

public slots:
    void onBrandChanged(QString str);

private:
    QStringList m_rows;
    QString m_wizardState;
    QString m_brand;
};

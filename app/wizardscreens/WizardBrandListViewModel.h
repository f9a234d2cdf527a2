#pragma once

#include "wizardscreens/WizardBrandTable.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <memory>

class Zq8EnumSV;
class Zq8TextSV;

// The brand list of a wizard page that chooses a loudspeaker or an amplifier
// (SelectMainSpeaker, SelectSubSpeaker, SelectMonitorSpeaker, SelectPaAmplifier,
// SelectMonitorAmplifier). Once the wizard has said which output's amplifier
// or which monitor is being chosen (AmpSelectChannel, CurrentMonitor), it
// binds a choice control to that choice of the wizard's choices object, groups
// the offered texts by brand, reports the rows that show the current choice
// (selectionChanged) and writes the one the operator picks (makeSelection).
// The series-and-model rows of a brand come from WizardBrandModelsModel,
// which reads the table of the latest model made.
class WizardBrandListViewModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY headingChanged)
public:
    enum Roles
    {
        TextRole = Qt::UserRole + 1
    };

    explicit WizardBrandListViewModel(QObject* parent = nullptr);
    ~WizardBrandListViewModel() override;

    // The model made last while it lives; null otherwise.
    static WizardBrandListViewModel* latest();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    QString heading() const { return m_heading; }
    void setHeading(const QString& heading);
    const WizardBrandTable& brandTable() const { return m_table; }

    // Chooses the entry of the brand row and its series-model row (-1 and the
    // brand's "Not listed??" row: the custom entry); rows outside the lists
    // change nothing.
    Q_INVOKABLE void makeSelection(int brandIndex, int seriesModelIndex);

signals:
    void wizardStateChanged(QString str);
    void headingChanged(QString heading);
    void selectionChanged(int brandIndex, int seriesModelIndex);

public slots:
    void onSvEnumsChanged();
    void updateSvValue(QString value);
    void updateOtherSvValues(QString value);

private:
    void setSelection(const QString& choiceText);

    std::unique_ptr<Zq8EnumSV> m_choice;
    std::unique_ptr<Zq8TextSV> m_channel;
    std::unique_ptr<Zq8TextSV> m_monitor;
    WizardBrandTable m_table;
    QStringList m_rows;
    QString m_wizardState;
    QString m_heading;
    QString m_currentValue;
};

#pragma once

#include "wizardscreens/ListViewElement.h"
#include "wizardscreens/WizardViewDescription.h"

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <memory>

class Zq8EnumSV;
class Zq8TextSV;

// The list model of a wizard list page. Writing wizardState looks the state
// up in ":/xml/WizardListView.xml" (its first entry only), binds a choice
// control to the enumerated state variable the entry names and builds the
// rows from that state variable's enumeration texts and the entry's row
// templates; the wizard menu ("Inactive = 0") shows the templates themselves.
// Writing svValue writes the operator's choice into the state variable.
// Three subwoofer questions draw their rows from the PA output format and
// main speaker mode chosen earlier: their rows come only once those are known.
// titleFirst and headingPlaceholder tell the page how the heading stands
// beside the wizard's title (the heading's "use" in the description).
class WizardListViewProvider : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY headingChanged)
    // The wizard's title, when it gives one, heads the page in place of the heading.
    Q_PROPERTY(bool titleFirst READ titleFirst NOTIFY headingChanged)
    // The heading is never shown, only the wizard's title.
    Q_PROPERTY(bool headingPlaceholder READ headingPlaceholder NOTIFY headingChanged)
    // Read: the value the state variable last reported; write: a choice.
    Q_PROPERTY(QString svValue READ svValue WRITE setSvValue NOTIFY svValueChanged)
public:
    enum Roles
    {
        TextRole = Qt::UserRole + 1,
        ImageRole,
        ValueRole,
        CrossoverCodeRole
    };
    static const QString DescriptionFile;
    static const QString MenuState;

    explicit WizardListViewProvider(QObject* parent = nullptr);
    ~WizardListViewProvider() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    QString heading() const { return m_heading; }
    // The page's own heading.
    void setHeading(const QString& heading);
    bool titleFirst() const { return m_headingUse != WizardViewDescription::HeadingUse::Own; }
    bool headingPlaceholder() const { return m_headingUse == WizardViewDescription::HeadingUse::Placeholder; }
    QString svValue() const { return m_svValue; }
    // Handed to the choice control, which sends it unless the processor
    // reported it; svValue follows when the control reports the change.
    void setSvValue(const QString& value);

    // The first row whose value is the key (exactly), or -1.
    Q_INVOKABLE int getIndexOf(QString key) const;

signals:
    void wizardStateChanged(QString str);
    void headingChanged(QString heading);
    void svValueChanged(QString value);
    // The rows were made anew from a new enumeration list.
    void enumsChanged();

public slots:
    void updateSvValue(QString value);
    void updateMySvValue0(QString value);
    void updateMySvValue1(QString value);
    void onSvEnumsChanged();

private:
    void applyHeading(const QString& heading, WizardViewDescription::HeadingUse use);
    void setRows(const QVector<ListViewElement>& rows);
    void appendRow(const ListViewElement& row);
    // Binds the output-format (and with the speaker mode, also that) control
    // and forgets the values they reported for an earlier list.
    void listenToEarlierChoices(bool speakerMode);
    void buildSubPromptRows();
    void buildSubFormatRows();

    std::unique_ptr<Zq8EnumSV> m_choice;
    std::unique_ptr<Zq8TextSV> m_outputFormat;
    std::unique_ptr<Zq8TextSV> m_speakerMode;
    WizardViewDescription m_description;
    QVector<ListViewElement> m_templates;
    QVector<ListViewElement> m_rows;
    QString m_wizardState;
    QString m_heading;
    WizardViewDescription::HeadingUse m_headingUse = WizardViewDescription::HeadingUse::Own;
    QString m_svValue;
    QString m_outputFormatValue;
    QString m_speakerModeValue;
};

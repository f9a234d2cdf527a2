/*
 * Feeds a wizard list page with rows that follow a state variable. setWizardState reads the
 * state's description entry, binds the choice control and collects templates; the rows come later,
 * when the control reports its enumeration. For most states onSvEnumsChanged builds them at once,
 * but the three subwoofer states first bind further controls and wait for the values these report.
 * A choice travels the other way: setSvValue hands it to the control, and svValue changes only
 * when the control reports back.
 */
#include "wizardscreens/WizardListViewProvider.h"

#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"
#include "wizardscreens/WizardListRows.h"

#include <QDebug>

const QString WizardListViewProvider::DescriptionFile = QStringLiteral(":/xml/WizardListView.xml");
const QString WizardListViewProvider::MenuState = QStringLiteral("Inactive = 0");

namespace {

const QString OutputFormatPath = QStringLiteral("Node\\SetupWizardCurrentChoices\\SV\\WizardPaOutputFormat");
const QString SpeakerModePath = QStringLiteral("Node\\SetupWizardCurrentChoices\\SV\\MainSpeakerMode");
const QString SubPromptState = QStringLiteral("PromptUsingSubs");
const QString SubOutputFormatState = QStringLiteral("SelectSubOutputFormat");
const QString SubsAuxFedState = QStringLiteral("PromptSubsAuxFed");

// Naming the state variable subscribes the control (and asks an enumerated
// one for its list).
void bind(Zq8TextSV& control, const QString& path)
{
    // The object name is set first because setting the path starts the subscription, which needs
    // to know the object.
    control.setPoName(DataFromDevice::nodeObject());
    control.setSvName(path);
}

bool isSubFormatState(const QString& state)
{
    return state == SubOutputFormatState || state == SubsAuxFedState;
}

} // namespace

WizardListViewProvider::WizardListViewProvider(QObject* parent)
    : QAbstractListModel(parent)
    , m_choice(std::make_unique<Zq8EnumSV>())
    , m_outputFormat(std::make_unique<Zq8TextSV>())
    , m_speakerMode(std::make_unique<Zq8TextSV>())
{
    qDebug() << Q_FUNC_INFO;
    // The file is read once here, and later state changes only look up entries in the parsed
    // result.
    m_description = WizardViewDescription(WizardViewDescription::readFile(DescriptionFile, true));
    connect(m_choice.get(), &Zq8EnumSV::valueChanged, this, &WizardListViewProvider::updateSvValue);
    connect(m_choice.get(), &Zq8EnumSV::enumsChanged, this, &WizardListViewProvider::onSvEnumsChanged);
}

// The controls end their subscriptions as they go.
WizardListViewProvider::~WizardListViewProvider() = default;

int WizardListViewProvider::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant WizardListViewProvider::data(const QModelIndex& index, int role) const
{
    // A stale or foreign index gives an empty value and does not reach past the end of m_rows.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const ListViewElement& row = m_rows[index.row()];
    switch (role) {
    case TextRole:
        return row.text;
    case ImageRole:
        return row.image;
    case ValueRole:
        return row.value;
    case CrossoverCodeRole:
        return row.crossoverCode;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> WizardListViewProvider::roleNames() const
{
    return {{TextRole, "listViewElementText"},
            {ImageRole, "listViewElementImage"},
            {ValueRole, "listViewElementValue"},
            {CrossoverCodeRole, "listViewElementCrossoverCode"}};
}

void WizardListViewProvider::setWizardState(const QString& state)
{
    m_wizardState = state;
    // Sent before the entry is applied, so a slot run directly by this signal sees the new state
    // but still the previous heading and rows.
    emit wizardStateChanged(state);
    const WizardViewDescription::Entry* entry = m_description.first(state);
    // A state without an entry keeps the heading, rows and binding of the state before it.
    if (!entry)
        return;
    for (const WizardViewDescription::Child& child : entry->children) {
        if (child.name == QLatin1String("SVPath")) {
            // The enumeration may arrive at any time after this, and onSvEnumsChanged then turns
            // it into rows.
            bind(*m_choice, child.text);
        } else if (child.name == QLatin1String("lvElements")) {
            for (const ListViewElement& element : child.elements) {
                // The menu has its rows complete in the description and shows them directly; in
                // other states the elements serve only as templates until an enumeration is known.
                if (state == MenuState)
                    appendRow(element);
                else
                    m_templates.append(element);
            }
        } else if (child.name == QLatin1String("heading")) {
            applyHeading(child.text, child.headingUse);
        }
    }
}

void WizardListViewProvider::setHeading(const QString& heading)
{
    // A heading set from outside counts as the page's own, which also turns titleFirst and
    // headingPlaceholder off.
    applyHeading(heading, WizardViewDescription::HeadingUse::Own);
}

void WizardListViewProvider::applyHeading(const QString& heading, WizardViewDescription::HeadingUse use)
{
    m_heading = heading;
    // Both fields must be set before the signal, because headingChanged also announces titleFirst
    // and headingPlaceholder, which are computed from the use.
    m_headingUse = use;
    emit headingChanged(heading);
}

void WizardListViewProvider::setSvValue(const QString& value)
{
    // m_svValue is left alone here; updateSvValue stores it once the control signals the value.
    m_choice->setValue(value);
}

int WizardListViewProvider::getIndexOf(QString key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].value == key)
            return i;
    }
    return -1;
}

void WizardListViewProvider::updateSvValue(QString value)
{
    m_svValue = value;
    emit svValueChanged(value);
}

void WizardListViewProvider::onSvEnumsChanged()
{
    // This question needs the output format and the speaker mode, the two below only the output
    // format. None of them builds rows here or emits enumsChanged.
    if (m_wizardState == SubPromptState) {
        listenToEarlierChoices(true);
        return;
    }
    if (isSubFormatState(m_wizardState)) {
        listenToEarlierChoices(false);
        return;
    }
    setRows(WizardListRows::fromEnums(m_templates, m_choice->enums()));
    // Emitted after the rows are in place, so a slot can call getIndexOf and find the new ones.
    emit enumsChanged();
}

void WizardListViewProvider::listenToEarlierChoices(bool speakerMode)
{
    // Emptied before binding, so that the value kept from an earlier list does not count as a
    // fresh report; an empty value means not yet known.
    m_outputFormatValue.clear();
    // This method runs again for each new enumeration in these states, and without the unique
    // connection the slot would run several times per report. Connecting before binding also
    // catches a value reported during the binding.
    connect(m_outputFormat.get(), &Zq8TextSV::valueChanged, this, &WizardListViewProvider::updateMySvValue0,
            Qt::UniqueConnection);
    bind(*m_outputFormat, OutputFormatPath);
    if (!speakerMode)
        return;
    connect(m_speakerMode.get(), &Zq8TextSV::valueChanged, this, &WizardListViewProvider::updateMySvValue1,
            Qt::UniqueConnection);
    m_speakerModeValue.clear();
    bind(*m_speakerMode, SpeakerModePath);
}

void WizardListViewProvider::updateMySvValue0(QString value)
{
    m_outputFormatValue = value;
    // The two values may arrive in either order. Whichever slot finds both filled builds the rows,
    // so the first report alone builds nothing.
    if (!m_outputFormatValue.isEmpty() && !m_speakerModeValue.isEmpty() && m_wizardState == SubPromptState)
        buildSubPromptRows();
    // A later change of the output format comes through here too and builds the rows again with
    // the new codes or pictures.
    if (!m_outputFormatValue.isEmpty() && isSubFormatState(m_wizardState))
        buildSubFormatRows();
}

void WizardListViewProvider::updateMySvValue1(QString value)
{
    m_speakerModeValue = value;
    if (!m_outputFormatValue.isEmpty() && !m_speakerModeValue.isEmpty())
        buildSubPromptRows();
}

void WizardListViewProvider::buildSubPromptRows()
{
    setRows(WizardListRows::subPrompt(m_templates, m_choice->enums(), m_outputFormatValue, m_speakerModeValue));
    // The value may have been reported before these rows existed, so it is announced again,
    // letting a listener look it up among them. It is read from the control and m_svValue is not
    // changed.
    emit svValueChanged(m_choice->value());
}

void WizardListViewProvider::buildSubFormatRows()
{
    // The caller has already checked that the state is one of the two format questions, so the
    // other branch stands for the aux-fed one.
    if (m_wizardState == SubOutputFormatState)
        setRows(WizardListRows::subOutputFormat(m_templates, m_choice->enums(), m_outputFormatValue));
    else
        setRows(WizardListRows::subsAuxFed(m_templates, m_choice->enums(), m_outputFormatValue));
    emit svValueChanged(m_choice->value());
}

void WizardListViewProvider::setRows(const QVector<ListViewElement>& rows)
{
    // The whole list is exchanged inside a reset, so indexes a view held into the old rows become
    // invalid.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void WizardListViewProvider::appendRow(const ListViewElement& row)
{
    // The range is announced before m_rows grows, as the model contract demands; with two rows
    // present the new one is row 2.
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows.append(row);
    endInsertRows();
}

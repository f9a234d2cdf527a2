/*
 * Turns the texts offered for one wizard choice into brand rows and keeps the shown selection in
 * step with it. Channel and monitor values come first: once both are there, m_choice is pointed at
 * the path for the wizard state. Its list then rebuilds m_table and m_rows, and its value becomes
 * the row indices in selectionChanged. makeSelection goes the other way, from indices to a text
 * set on m_choice.
 */
#include "wizardscreens/WizardBrandListViewModel.h"

#include "controls/Zq8EnumSV.h"
#include "controls/Zq8TextSV.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString ChoicesPath = QStringLiteral("Node\\SetupWizardCurrentChoices\\SV\\");

QPointer<WizardBrandListViewModel>& latestModel()
{
    // QPointer turns null when the model it holds is destroyed, so no dangling pointer is handed
    // out; an older model that still lives does not take its place.
    static QPointer<WizardBrandListViewModel> model;
    return model;
}

// The choice state variable of the state, for the output C whose amplifier
// and the monitor M whose speaker is chosen; empty for another state.
QString choicePath(const QString& state, const QString& channel, const QString& monitor)
{
    if (state == QLatin1String("SelectMainSpeaker"))
        return ChoicesPath + QStringLiteral("MainSpeaker");
    if (state == QLatin1String("SelectSubSpeaker"))
        return ChoicesPath + QStringLiteral("SubSpeaker");
    // Both amplifier states share this rule: channel "B" gives a path ending in "BAmp".
    if (state == QLatin1String("SelectPaAmplifier") || state == QLatin1String("SelectMonitorAmplifier"))
        return ChoicesPath + channel + QStringLiteral("Amp");
    if (state == QLatin1String("SelectMonitorSpeaker"))
        return ChoicesPath + QStringLiteral("Monitor") + monitor + QStringLiteral("Speaker");
    return QString();
}

} // namespace

WizardBrandListViewModel::WizardBrandListViewModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_choice(std::make_unique<Zq8EnumSV>())
    , m_channel(std::make_unique<Zq8TextSV>())
    , m_monitor(std::make_unique<Zq8TextSV>())
{
    latestModel() = this;
    connect(m_choice.get(), &Zq8EnumSV::valueChanged, this, &WizardBrandListViewModel::updateSvValue);
    connect(m_choice.get(), &Zq8EnumSV::enumsChanged, this, &WizardBrandListViewModel::onSvEnumsChanged);
    connect(m_channel.get(), &Zq8TextSV::valueChanged, this, &WizardBrandListViewModel::updateOtherSvValues);
    connect(m_monitor.get(), &Zq8TextSV::valueChanged, this, &WizardBrandListViewModel::updateOtherSvValues);
    // The slots are connected before the values are requested, so an answer cannot come too early.
    // m_choice is not bound here because its path depends on both answers.
    for (const auto& [control, name] : {std::pair{m_channel.get(), QStringLiteral("AmpSelectChannel")},
                                        std::pair{m_monitor.get(), QStringLiteral("CurrentMonitor")}}) {
        control->setPoName(DataFromDevice::nodeObject());
        control->setSvName(QStringLiteral("Node\\Wizard\\SV\\") + name);
        control->requestValue();
    }
}

WizardBrandListViewModel::~WizardBrandListViewModel()
{
    qDebug() << " WizardBrandListViewModel destroyed ";
}

WizardBrandListViewModel* WizardBrandListViewModel::latest()
{
    return latestModel();
}

int WizardBrandListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant WizardBrandListViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size() || role != TextRole)
        return QVariant();
    return m_rows[index.row()];
}

QHash<int, QByteArray> WizardBrandListViewModel::roleNames() const
{
    return {{TextRole, "listViewElementText"}};
}

void WizardBrandListViewModel::setWizardState(const QString& state)
{
    // updateOtherSvValues reads the state when a channel or monitor value arrives, so it must be
    // set before then to decide the path.
    m_wizardState = state;
    emit wizardStateChanged(state);
}

void WizardBrandListViewModel::setHeading(const QString& heading)
{
    m_heading = heading;
    emit headingChanged(heading);
}

void WizardBrandListViewModel::updateOtherSvValues(QString value)
{
    qDebug() << "Got Value: " << value;
    // The signal may come from either control, so both are read; the first to answer finds the
    // other still empty and returns.
    const QString channel = m_channel->value();
    const QString monitor = m_monitor->value();
    if (channel.isEmpty() || monitor.isEmpty())
        return;
    const QString path = choicePath(m_wizardState, channel, monitor);
    if (path.isEmpty())
        return;
    // Naming the state variable asks for its list and subscribes.
    m_choice->setPoName(DataFromDevice::nodeObject());
    m_choice->setSvName(path);
}

void WizardBrandListViewModel::onSvEnumsChanged()
{
    beginResetModel();
    // Views see an empty list after the reset, then each brand row as its own insertion.
    m_rows.clear();
    m_table.build(m_choice->enums());
    endResetModel();
    const QStringList rows = m_table.brandRows();
    for (const QString& row : rows) {
        beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
        m_rows.append(row);
        endInsertRows();
    }
    // Row indices depend on the table just built, so the remembered value is looked up again; this
    // also covers a value that came before its list.
    setSelection(m_currentValue);
}

void WizardBrandListViewModel::updateSvValue(QString value)
{
    // An empty value leaves the remembered choice and the selection as they were.
    if (value.isEmpty())
        return;
    m_currentValue = value;
    setSelection(value);
}

void WizardBrandListViewModel::setSelection(const QString& choiceText)
{
    const WizardBrandTable::Selection selection = m_table.selectionOf(choiceText);
    qDebug() << "brandIndex=" << selection.brandIndex << " seriesModelIndex=" << selection.seriesModelIndex;
    emit selectionChanged(selection.brandIndex, selection.seriesModelIndex);
}

void WizardBrandListViewModel::makeSelection(int brandIndex, int seriesModelIndex)
{
    // Checked first, so choiceText is asked only for a pair the table accepts. No signal is
    // emitted here: selectionChanged follows when m_choice reports the value to updateSvValue.
    if (!m_table.isChoice(brandIndex, seriesModelIndex))
        return;
    m_choice->setValue(m_table.choiceText(brandIndex, seriesModelIndex));
}

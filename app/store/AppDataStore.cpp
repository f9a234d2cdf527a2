/*
 * Keeps values that screens leave for one another in plain members; nothing here outlives the
 * object but one settings flag. The constructor sets up the status binding, loads the value ranges
 * and writes that flag. The busy state goes out in two ways, pushed by onStatusValueChanged and
 * asked for through deviceBusy(); both use isBusyStatus and both are silenced by the wizard flag.
 */
#include "store/AppDataStore.h"

#include "common/ModelPaths.h"
#include "controls/Zq8TextSV.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

const QString AppDataStore::RangeFile = QStringLiteral(":/xml/RangeCheck.json");

namespace {

// Home-screen channel codes: the block's first row, then the rows it spans.
const QMap<QString, QString>& inputChannelNames()
{
    // Rows count from 0: "12" starts at row 1 and spans two, hence Input B,C. A block that would
    // run past row 2 has no entry.
    static const QMap<QString, QString> names{
        {"01", "Input A"}, {"11", "Input B"}, {"21", "Input C"},
        {"02", "Input A,B"}, {"12", "Input B,C"}, {"03", "Input A,B,C"},
    };
    return names;
}

const QMap<QString, QString>& outputChannelNames()
{
    // The same scheme over six rows: "24" starts at row 2 and spans four, giving Output 3,4,5,6.
    static const QMap<QString, QString> names{
        {"01", "Output 1"},         {"11", "Output 2"},           {"21", "Output 3"},
        {"31", "Output 4"},         {"41", "Output 5"},           {"51", "Output 6"},
        {"02", "Output 1,2"},       {"12", "Output 2,3"},         {"22", "Output 3,4"},
        {"32", "Output 4,5"},       {"42", "Output 5,6"},         {"03", "Output 1,2,3"},
        {"13", "Output 2,3,4"},     {"23", "Output 3,4,5"},       {"33", "Output 4,5,6"},
        {"04", "Output 1,2,3,4"},   {"14", "Output 2,3,4,5"},     {"24", "Output 3,4,5,6"},
        {"05", "Output 1,2,3,4,5"}, {"15", "Output 2,3,4,5,6"},   {"06", "Output 1,2,3,4,5,6"},
    };
    return names;
}

const QMap<QString, QString>& inputSourceNames()
{
    static const QMap<QString, QString> names{
        {"In1", "Analog 1"}, {"In2", "Analog 2"}, {"In3", "Analog 3"}, {"In4", "AES 1"},
        {"In5", "AES 2"},    {"In6", "AES 3"},    {"In7", "AES 4"},
    };
    return names;
}

} // namespace

AppDataStore::AppDataStore(QObject* parent)
    : QObject(parent)
    , m_busyBinding(new Zq8TextSV(this))
{
    m_busyBinding->setEntityName(QStringLiteral("DeviceBusyTSV"));
    // Connected before componentCompleted(), so a value that arrives during that call already
    // reaches the slot.
    connect(m_busyBinding, &Zq8TextSV::valueChanged, this, &AppDataStore::onStatusValueChanged);
    m_busyBinding->setPoName(QStringLiteral("NPO"));
    m_busyBinding->setSvName(QStringLiteral("Node\\Config\\SV\\Command:Status"));
    m_busyBinding->componentCompleted();
    readRangeFromFile();
    const std::string database = getModelPaths().presetsDatabase;
    // Checked once, at construction: a file that appears later does not change the flag from here.
    // An empty path counts as no database.
    const bool available = !database.empty() && QFileInfo::exists(QFile::decodeName(database.c_str()));
    Zq8Settings().setValue(SettingsKeys::IsPresetsDbAvailable,
                           available ? QStringLiteral("true") : QStringLiteral("false"));
}

AppDataStore::~AppDataStore() = default;

bool AppDataStore::isBusyStatus(const QString& status)
{
    // Both ends have to match, case included: "Load:InProgress" is busy, "Load:Done" is not.
    return (status.startsWith(QLatin1String("Load:")) || status.startsWith(QLatin1String("Reconfig:")))
           && status.endsWith(QLatin1String("InProgress"));
}

void AppDataStore::setPOName(QString poName)
{
    if (m_poName == poName)
        return;
    m_poName = poName;
    emit poNameChanged(poName);
}

void AppDataStore::setChannelName(QString channelName)
{
    // "in 12" splits into "in" and "12" and gives Input B,C; with another first word the code is
    // looked up among the outputs. Two spaces in a row leave an empty second part, and so an empty
    // name.
    const QStringList parts = channelName.split(QLatin1Char(' '));
    if (parts.size() < 2) {
        m_channelName.clear();
        return;
    }
    const QMap<QString, QString>& names =
        parts.at(0) == QLatin1String("in") ? inputChannelNames() : outputChannelNames();
    m_channelName = names.value(parts.at(1));
}

QString AppDataStore::getJsonArray(QString poClass, QString svClass) const
{
    // A class missing at either level turns into an empty object or array, so the chain needs no
    // checks of its own.
    const QJsonArray ranges = m_ranges.value(poClass).toObject().value(svClass).toArray();
    return QString::fromUtf8(QJsonDocument(ranges).toJson(QJsonDocument::Compact));
}

bool AppDataStore::deviceBusy() const
{
    // Reads the binding's present value rather than a stored flag, so the answer is current again
    // as soon as the wizard ends.
    return !m_wizardActive && isBusyStatus(m_busyBinding->value());
}

QString AppDataStore::inputNameFromIdx(QString n) const
{
    return inputSourceNames().value(n);
}

void AppDataStore::setOutputName(QString key, QString value)
{
    m_outputNames.insert(key, value);
}

QString AppDataStore::getOutputName(QString key) const
{
    return m_outputNames.value(key);
}

void AppDataStore::setLimiterList(QString list)
{
    // The text is not parsed as JSON: the outer brackets are cut off, the quotes removed and the
    // rest split at commas. Cell names must therefore hold no comma, and a space after a comma
    // stays in the cell.
    const QStringList parts = list.mid(1, list.size() - 2).remove(QLatin1Char('"')).split(QLatin1Char(','));
    m_limiters.clear();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.contains(QLatin1String("Limiter"))) {
            m_limiters.insert(i, part);
            continue;
        }
        if (!part.contains(QLatin1String("LINKED")))
            continue;
        // Steps back over other linked cells too: in ["Limiter1","LINKED","LINKED"] position 2
        // passes 1 and takes Limiter1 from 0.
        int j = i - 1;
        while (j >= 0 && !parts.at(j).contains(QLatin1String("Limiter")))
            --j;
        if (j < 0) {
            qWarning().noquote() << "Array Index out of bounds : " + QString::number(j);
            j = 0;
        }
        m_limiters.insert(i, parts.at(j));
    }
}

QString AppDataStore::getLimiterAt(int i) const
{
    return m_limiters.value(i);
}

void AppDataStore::listenForBusyEvents()
{
    m_busyBinding->subscribe();
}

void AppDataStore::stopListeningForBusyEvents()
{
    m_busyBinding->cancelSubscription();
}

void AppDataStore::setWizardActive(bool wiz)
{
    if (m_wizardActive == wiz)
        return;
    // Stored before the signal, so a slot that reads wizardActive() or deviceBusy() sees the new
    // state.
    m_wizardActive = wiz;
    emit wizardActiveChanged(wiz);
}

void AppDataStore::onStatusValueChanged(QString a)
{
    qDebug().noquote() << "Command status: " + a;
    if (m_wizardActive)
        return;
    emit deviceBusyStateChanged(isBusyStatus(a));
}

void AppDataStore::readRangeFromFile()
{
    qDebug() << Q_FUNC_INFO;
    QFile file(RangeFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "unable to open";
        return;
    }
    const QByteArray data = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    qDebug().noquote() << "ParseError  : " + error.errorString();
    switch (error.error) {
    case QJsonParseError::NoError:
        qDebug() << "Complete JSON Received";
        // Only a complete parse fills the ranges; after a failure they stay empty and getJsonArray
        // answers "[]".
        if (!document.isNull())
            m_ranges = document.object();
        break;
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedString:
        qDebug() << "More Data Expected";
        break;
    default:
        qDebug().noquote() << "Untackled JSON Error" << data;
        break;
    }
}

/*
 * Runs copy and paste as requests written to one state variable, with the answers arriving later
 * through another. copyPO() resets the earlier copy, notes the id it will wait for and sends;
 * onCopyResultChanged() gathers the answer, stores the settings and turns copy on. pastePO() works
 * only from those stored settings, so it does nothing until a copy has been answered. Replies to
 * both requests come through the same slot, which tells them apart by the suffix after the
 * client's UUID.
 */
#include "screens/EditModeCopyPaste.h"

#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "controls/Zq8TextSV.h"
#include "link/DataFromDevice.h"
#include "link/RequestLine.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUuid>

namespace {

const QString PresetDevice = QStringLiteral("Preset");

// Gives a control tied to one state variable of the configuration object. The parent owns it
// through Qt's object tree, so the callers do not delete it.
Zq8TextSV* boundControl(const QString& svName, QObject* parent)
{
    auto* control = new Zq8TextSV(parent);
    control->setPoName(DataFromDevice::nodeObject());
    control->setSvName(svName);
    return control;
}

// The parser stopped at the end of the text: the rest comes in a later value.
bool isCutShort(QJsonParseError::ParseError error)
{
    // For example, a value ending after {"id":"ab stops inside a string and is kept for more text,
    // while a stray comma is a real error that more text cannot mend.
    return error == QJsonParseError::UnterminatedObject || error == QJsonParseError::UnterminatedString
           || error == QJsonParseError::UnterminatedArray;
}

} // namespace

const QString EditModeCopyPaste::CommandSV = QStringLiteral("Node\\Config\\SV\\Command");
const QString EditModeCopyPaste::ResultSV = QStringLiteral("Node\\Config\\SV\\Result");
const QString EditModeCopyPaste::CopySuffix = QStringLiteral("appID_EditCopy");
const QString EditModeCopyPaste::PasteSuffix = QStringLiteral("appID_EditPaste");

EditModeCopyPaste::EditModeCopyPaste(QObject* parent)
    : QObject(parent)
    , m_command(boundControl(CommandSV, this))
    , m_result(boundControl(ResultSV, this))
{
    // Each change of the result value enters the reply handling here, whether it answers a copy, a
    // paste or another client's request; the slot sorts them out.
    connect(m_result, &Zq8TextSV::valueChanged, this, &EditModeCopyPaste::onCopyResultChanged);
}

void EditModeCopyPaste::setCopy(bool copy)
{
    if (m_copy == copy)
        return;
    m_copy = copy;
    emit copyChanged(copy);
}

void EditModeCopyPaste::setPaste(bool paste)
{
    if (m_paste == paste)
        return;
    m_paste = paste;
    emit pasteChanged(paste);
}

QString EditModeCopyPaste::clientUuid()
{
    static const QString uuid = QUuid::createUuid().toString();
    return uuid;
}

QString EditModeCopyPaste::createCommandJSON(const QString& method, const QString& idSuffix, const Json::Value& params)
{
    Json::Value request(Json::objectValue);
    request["method"] = method.toStdString();
    request["id"] = (clientUuid() + QLatin1Char('_') + idSuffix).toStdString();
    request["params"] = params;
    std::string text;
    writeJsonText(request, text, true);
    return QString::fromStdString(text);
}

void EditModeCopyPaste::copyPO(QString poName, QString poType, QString className)
{
    m_copiedPO = poType;
    m_copiedPOClassName = className;
    setCopy(false);
    setPaste(false);
    // A half-gathered reply would be joined to the new one and spoil it, and settings left from
    // the earlier copy could be pasted as the new block's. Both go before the request is sent.
    m_replyBuffer.clear();
    m_copiedSettings.clear();
    // Numbered across the process: every copy object of this client shares its UUID.
    static quint64 copyRequests = 0;
    // The third request of the process gets the suffix "appID_EditCopy_3", so its id differs from
    // those of all earlier copies.
    const QString suffix = CopySuffix + QLatin1Char('_') + QString::number(++copyRequests);
    m_awaitedCopyId = clientUuid() + QLatin1Char('_') + suffix;
    Json::Value params(Json::arrayValue);
    params.append(PresetDevice.toStdString());
    params.append(poName.toStdString());
    m_command->setValueWithoutFeedback(createCommandJSON(QStringLiteral("CopyObjectSVs"), suffix, params));
    m_result->requestValue();
}

void EditModeCopyPaste::pastePO(QString poName, QString poType)
{
    // Settings fit only a block of the type they came from, so another type is refused before
    // anything is parsed or sent.
    if (poType != m_copiedPO) {
        qDebug() << "Mismatch PO Copying";
        return;
    }
    if (m_copiedSettings.isEmpty())
        return;
    Json::Value settings;
    if (!parseJsonText(m_copiedSettings.toStdString(), settings, false) || !settings.isObject())
        return;
    Json::Value params(Json::arrayValue);
    params.append(PresetDevice.toStdString());
    params.append(poName.toStdString());
    params.append(settings);
    const QString value =
        QLatin1Char('"') + createCommandJSON(QStringLiteral("PasteObjectSVs"), PasteSuffix, params) + QLatin1Char('"');
    // The console refuses longer lines: refused here, before anything goes out.
    QByteArray line;
    // A trial build of the line that setting this value would need: only the success is used and
    // the built line is dropped.
    if (!RequestLine::build(DataFromDevice(DataFromDevice::nodeObject(), CommandSV, QString(), value, QStringLiteral("set")), line)) {
        emit pasteFailed(
            QStringLiteral("The settings of %1 were not pasted: they are longer than the processor accepts.")
                .arg(m_copiedPO));
        return;
    }
    m_command->setValueWithoutFeedback(value);
    m_result->requestValue();
}

void EditModeCopyPaste::onCopyResultChanged(QString s)
{
    // Replies use back quotes in place of double quotes, as the requests do: {`id`:1} becomes
    // {"id":1}, which the JSON parser can read.
    m_replyBuffer.append(s.replace(QLatin1Char('`'), QLatin1Char('"')).toUtf8());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_replyBuffer, &error);
    if (error.error != QJsonParseError::NoError) {
        if (isCutShort(error.error))
            return;
        qWarning().noquote() << "Untackled JSON Error" << QString::fromUtf8(m_replyBuffer);
        // Kept, it would spoil every later reply.
        m_replyBuffer.clear();
        return;
    }
    const QJsonObject reply = document.object();
    const QByteArray buffer = m_replyBuffer;
    // A whole reply is handled once, whatever it holds.
    m_replyBuffer.clear();
    const QJsonValue failure = reply.value(QStringLiteral("error"));
    // A reply without an error member is ignored, and so is one with a non-empty error text; null
    // or an empty text passes. A top-level array turns into an empty object above, so it is
    // dropped here too.
    if (failure.isUndefined() || (failure.isString() && !failure.toString().isEmpty()))
        return;
    if (!reply.contains(QStringLiteral("id")))
        return;
    const QString id = reply.value(QStringLiteral("id")).toString();
    const QString uuid = clientUuid();
    if (id.left(uuid.size()) != uuid)
        return;
    // The extra 1 skips the underscore after the UUID, leaving for example "appID_EditCopy_3".
    const QString command = id.mid(uuid.size() + 1);
    qDebug().noquote() << "cmd:" << command;
    // Compared by its beginning because the copy's number follows the suffix; the paste suffix has
    // no number and is compared whole.
    if (command.startsWith(CopySuffix)) {
        // The read sent with the request may answer with an earlier copy's reply.
        if (id != m_awaitedCopyId || !reply.contains(QStringLiteral("result")))
            return;
        // With the awaited id empty, the same reply arriving again no longer matches and cannot
        // overwrite the settings.
        m_awaitedCopyId.clear();
        // Read again by the model's JSON library, so the values go back as they came.
        Json::Value whole;
        parseJsonText(buffer.toStdString(), whole, false);
        const Json::Value& result = JsonRead::field(whole, "result");
        std::string text;
        // A result that is not an object is stored as an empty object, so the stored text still
        // parses as one in pastePO().
        writeJsonText(result.isObject() ? result : Json::Value(Json::objectValue), text, false);
        m_copiedSettings = QByteArray::fromStdString(text);
        // Set after the settings are stored, so a listener to copyChanged can already read or
        // paste them.
        setCopy(true);
    } else if (command == PasteSuffix) {
        setPaste(true);
    }
}

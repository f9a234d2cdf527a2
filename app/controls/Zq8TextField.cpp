#include "controls/Zq8TextField.h"

#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

Zq8TextField::Zq8TextField(QObject* parent)
    : Zq8Label(parent)
{
    connect(this, &Zq8TextField::labelValueChanged, this, &Zq8TextField::onLabelValueChanged);
}

Zq8TextField::~Zq8TextField()
{
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("unsub")));
}

void Zq8TextField::setUnit(const QString& unit)
{
    m_unit = unit;
    emit unitChanged(m_unit);
}

void Zq8TextField::setNumeric(bool numeric)
{
    if (m_numeric == numeric)
        return;
    m_numeric = numeric;
    emit numericChanged(m_numeric);
}

void Zq8TextField::setRefused(bool refused)
{
    if (m_refused == refused)
        return;
    m_refused = refused;
    emit refusedChanged(m_refused);
}

void Zq8TextField::refuse(const QString& text)
{
    setRefused(true);
    emit entryRefused(text);
    showDeviceText();
}

void Zq8TextField::setUnanswered(int count)
{
    const bool was = writePending();
    m_unanswered = std::max(0, count);
    if (writePending() != was)
        emit writePendingChanged(writePending());
}

void Zq8TextField::showDeviceText()
{
    m_showingDeviceText = true;
    setLabelValue(m_lastDeviceText);
    m_showingDeviceText = false;
}

void Zq8TextField::onDataAvailable(DataFromDevice data)
{
    if (isOwnRecord(data) && data.command != QLatin1String("error"))
        takeRecord(data);
}

void Zq8TextField::onWriteAnswered(const DataFromDevice& answer)
{
    // An answer to an earlier write, while a later one awaits its own, no
    // longer speaks for what the user entered last.
    const bool latest = m_unanswered == 1;
    if (answer.command != QLatin1String("error")) {
        onDataAvailable(answer);
    } else if (latest && isOwnRecord(answer)) {
        refuse(labelValue());
    }
    setUnanswered(m_unanswered - 1);
}

void Zq8TextField::onWritesLost(int count)
{
    setUnanswered(m_unanswered - count);
    if (!writePending())
        showDeviceText();
}

void Zq8TextField::handleDataAvailable(DataFromDevice data)
{
    for (const QString& part : data.value.split(QLatin1Char('/'))) {
        if (part.endsWith(m_unit)) {
            // Another value of the processor's (not the answer to a write of
            // ours still under way) ends what the outline said of the last entry.
            if (part != m_lastDeviceText && !writePending())
                setRefused(false);
            m_lastDeviceText = part;
            setLabelValue(part);
            return;
        }
    }
}

std::optional<QString> Zq8TextField::written(const QString& typed) const
{
    if (RequestLine::breaksLine(typed))
        return std::nullopt;
    if (!m_numeric && m_unit.isEmpty())
        return typed;
    // The laws read the leading number and take an unknown word after it for
    // another unit, so nothing else may follow it but the field's own.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?))"));
    const QRegularExpressionMatch match = number.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString rest = typed.mid(match.capturedEnd()).trimmed();
    if (!rest.isEmpty() && rest != m_unit)
        return std::nullopt;
    return match.captured(1) + m_unit;
}

void Zq8TextField::onLabelValueChanged(QString data)
{
    // The processor's own texts are shown, never written back.
    if (m_showingDeviceText || data == m_lastDeviceText)
        return;
    const std::optional<QString> text = written(data);
    if (!text) {
        refuse(data);
        return;
    }
    if (*text == m_lastDeviceText)
        return;
    setRefused(false);
    if (sendWrite(textRequest(QStringLiteral("set"), *text)))
        setUnanswered(m_unanswered + 1);
    else
        showDeviceText();
}

/*
 * Turns a request record or a login into one finished console line, and checks lines that others
 * made. build and login work the same way: they clear the result, refuse text that would break the
 * quoting, assemble the line as a QString, convert it to UTF-8, measure it, and only then move it
 * into the caller's buffer. A false return therefore leaves that buffer empty. Nothing is kept
 * between calls.
 */
#include "link/RequestLine.h"

#include <QDebug>

namespace {

// A value the caller quoted itself: one quoted string with no quote inside.
bool isQuotedValue(const QString& value)
{
    // The size test keeps out a lone quote, which would count as both the opening and the closing
    // one.
    return value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))
           && !RequestLine::breaksLine(value.mid(1, value.size() - 2));
}

bool withinLimit(const QByteArray& line)
{
    // The limit counts UTF-8 bytes, not characters, and leaves out the line feed that ends the
    // built line.
    return line.size() - 1 <= RequestLine::MaxLineBytes;
}

} // namespace

bool RequestLine::build(const DataFromDevice& request, QByteArray& line)
{
    line.clear();
    if (request.poName.isEmpty() || request.svName.isEmpty())
        return false;
    const bool quoted = isQuotedValue(request.value);
    if (breaksLine(request.poName) || breaksLine(request.svName) || (!quoted && breaksLine(request.value))) {
        qWarning().noquote() << "A" << request.command << "request is not sent: a name or the value holds a quote,"
                             << "a line end or a NUL";
        return false;
    }
    // With command set, poName Main, svName Gain, valueType % and value 5 the line becomes set
    // "\\Preset\Main\SV\Gain\%" "5"; with an empty value it ends at the quote after the %.
    QString text = request.command + QStringLiteral(" \"\\\\");
    if (request.poName == QLatin1String("NPO"))
        text += request.svName + QLatin1Char('\\');
    else
        text +=
            QStringLiteral("Preset\\") + request.poName + QStringLiteral("\\SV\\") + request.svName + QLatin1Char('\\');
    if (request.valueType == QLatin1String("%"))
        text += QLatin1Char('%');
    if (request.value.isEmpty())
        text += QLatin1Char('"');
    else if (quoted)
        text += QStringLiteral("\" ") + request.value;
    else
        text += QStringLiteral("\" \"") + request.value + QLatin1Char('"');
    text += QLatin1Char('\n');
    QByteArray built = text.toUtf8();
    if (!withinLimit(built)) {
        qWarning().noquote() << "A" << request.command << "request of" << built.size()
                             << "bytes is over the console's line limit and is not sent";
        return false;
    }
    line = std::move(built);
    return true;
}

bool RequestLine::login(const QString& user, const QString& password, QByteArray& line)
{
    line.clear();
    if (breaksLine(password)) {
        qWarning() << "The login line is not sent: the password holds a quote, a line end or a NUL";
        return false;
    }
    QByteArray built =
        (QStringLiteral("connect ") + user + QStringLiteral(" \"") + password + QStringLiteral("\"\n")).toUtf8();
    if (!withinLimit(built)) {
        qWarning() << "The login line is over the console's line limit and is not sent";
        return false;
    }
    line = std::move(built);
    return true;
}

bool RequestLine::breaksLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

bool RequestLine::fits(const QByteArray& message)
{
    // The last line needs no line feed: "a\nb" is measured as two lines of 1 byte each, and an
    // empty message fits.
    int start = 0;
    while (start < message.size()) {
        int end = message.indexOf('\n', start);
        if (end < 0)
            end = message.size();
        if (end - start > MaxLineBytes)
            return false;
        start = end + 1;
    }
    return true;
}

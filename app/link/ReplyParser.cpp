/*
 * Turns console lines, one per call, into typed replies. A line is tried as part of an open
 * enumeration list, then as greeting or login answer, configuration or result notification, JSON
 * reply, and last as a verb with quoted path and value; one that fits nothing gives the default
 * reply. Only the enumeration lasts between calls: "lc" opens it, tab lines add names, "endlc"
 * delivers it. After a connection breaks off inside a list, reset must come before the next one's
 * lines, or its greeting is swallowed as part of the list.
 */
#include "link/ReplyParser.h"

#include "common/MoravexCommand.h"
#include "console/Console.h"

#include <json/json.h>

#include <QDebug>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The quotes belong to the search text, so a longer path that merely begins with this one does not
// match.
const QString ConfigPath = QStringLiteral("\"\\\\Node\\Config\\SV\\Config\"");
const QString ResultPath = QStringLiteral("\"\\\\Node\\Config\\SV\\Result\"");
const QString SourceNamesId = QStringLiteral("fwID_getInputRouterSourceNames");

// The value of a notification on the quoted path: what follows the path and
// one separating character, back quotes made double quotes, its enclosing
// quotes removed.
QString notificationValue(const QString& line, int pathAt, const QString& path)
{
    QString value = line.mid(pathAt + path.size() + 1);
    value.replace(QLatin1Char('`'), QLatin1Char('"'));
    // The first and last characters go whatever they are; a value too short to have both becomes
    // empty.
    return value.size() < 2 ? QString() : value.mid(1, value.size() - 2);
}

QString jsonText(const Json::Value& value)
{
    // A string is taken as it is, since writing it as JSON would put quotes around the name.
    if (value.isString())
        return QString::fromStdString(value.asString());
    std::string text;
    writeJsonText(value, text, false);
    return QString::fromStdString(text);
}

// A constant table: the socket thread reads it however late the process ends.
constexpr const char* RecordVerbs[] = {"sub", "subr", "set", "setr", "get", "asyncget", "unsubr"};

bool isRecordVerb(const QString& verb)
{
    return std::any_of(std::begin(RecordVerbs), std::end(RecordVerbs),
                       [&verb](const char* known) { return verb == QLatin1String(known); });
}

} // namespace

// m_notTried is built from m_refused, so m_refused must be declared before it in the class:
// members are initialised in order of declaration.
ReplyParser::ReplyParser(const QString& user, const LinkLimits& limits)
    : m_loggedIn(QStringLiteral("connect logged in as ") + user)
    , m_refused(QStringLiteral("error could not connect as ") + user)
    , m_notTried(m_refused
                 + QString::fromLatin1(Kst::Console::LoginNotTried.data(),
                                       static_cast<int>(Kst::Console::LoginNotTried.size())))
    , m_maxEnumBytes(limits.maxReplyLineBytes)
    , m_maxEnumNames(limits.maxEnumNames)
{
}

void ReplyParser::reset()
{
    m_enumMode = false;
    m_enumDropped = false;
    m_enumBytes = 0;
    m_enumPath.clear();
    m_enums.clear();
}

void ReplyParser::addEnum(const QString& line, Reply& reply)
{
    if (m_enumDropped)
        return;
    // The line with its end, as it came.
    m_enumBytes += line.size() + 1;
    // A list may reach both bounds exactly: with maxEnumNames at 65536, the 65537th name is the
    // one that drops it.
    if (m_enumBytes <= m_maxEnumBytes && m_enums.size() < m_maxEnumNames) {
        m_enums.append(line.mid(1));
        return;
    }
    qWarning().noquote() << "The enumeration list of" << m_enumPath << "is over" << m_maxEnumBytes << "bytes or"
                         << m_maxEnumNames << "names and is dropped";
    // Later tab lines are then ignored, so ListTooLong is reported once per list; the mode stays
    // on until "endlc" so that the remaining names are not parsed as replies.
    m_enumDropped = true;
    m_enums.clear();
    reply.kind = Reply::ListTooLong;
    reply.path = m_enumPath;
}

ReplyParser::Reply ReplyParser::parse(const QString& line)
{
    Reply reply;
    if (m_enumMode) {
        if (line == QLatin1String("endlc")) {
            if (!m_enumDropped) {
                reply.kind = Reply::Enums;
                reply.list = std::exchange(m_enums, {});
                reply.path = m_enumPath;
            }
            // Comes after the path is copied into the reply, because it clears m_enumPath.
            reset();
        } else if (line.startsWith(QLatin1Char('\t'))) {
            addEnum(line, reply);
        }
        return reply;
    }
    if (line == QLatin1String("Oxanet Console")) {
        reply.kind = Reply::Greeting;
        return reply;
    }
    if (line == m_loggedIn) {
        reply.kind = Reply::LoggedIn;
        reply.message = line.toUtf8();
        return reply;
    }
    // Compared whole, not by its beginning: the not-tried answer starts with this same text and
    // would pass for a wrong password.
    if (line == m_refused) {
        reply.kind = Reply::IncorrectPassword;
        return reply;
    }
    if (line == m_notTried) {
        reply.kind = Reply::LoginNotTried;
        return reply;
    }
    // Goes before the verbs, as these lines start with "set" or "subr" too and would otherwise
    // become ordinary records.
    if (parseNotification(line, reply))
        return reply;
    if (line.startsWith(QLatin1Char('{'))) {
        if (line.contains(QLatin1String("builder config reconfig"))) {
            reply.kind = Reply::ReconfigResponse;
            reply.message = line.toUtf8();
        }
        return reply;
    }

    // Splitting at the quotes puts the verb in part 0, the path in part 1 and the value from part
    // 3 on; an unquoted value, as in set "path" 5, gives just three parts.
    const QStringList parts = line.split(QLatin1Char('"'));
    const QString verb = parts.first().trimmed();
    if (verb == QLatin1String("lc")) {
        reset();
        m_enumMode = true;
        m_enumPath = parts.size() > 1 ? parts[1].trimmed() : QString();
        return reply;
    }
    // A set whose value is not quoted.
    if (verb == QLatin1String("set") && parts.size() <= 3)
        return reply;
    if (isRecordVerb(verb)) {
        reply.kind = Reply::Record;
        reply.record = record(verb, parts);
    } else if (verb == QLatin1String("error") && parts.size() > 1) {
        // A request on a state variable that the processor refused (a text it
        // cannot read as a value): a record of that binding with the verb "error".
        DataFromDevice refused = record(verb, parts);
        // Without a variable name the error belongs to no binding, and the default reply is
        // returned.
        if (!refused.svName.isEmpty()) {
            reply.kind = Reply::Record;
            reply.record = refused;
        }
    }
    return reply;
}

// True means the line is used up, even when its JSON is invalid or its id is another one; the
// reply then keeps its default kind and the line is not tried as a record.
bool ReplyParser::parseNotification(const QString& line, Reply& reply) const
{
    // The space after the verb keeps "setr" out, so the answer to a write on these paths goes on
    // to become a record.
    if (!line.startsWith(QLatin1String("subr ")) && !line.startsWith(QLatin1String("set ")))
        return false;
    int at = line.indexOf(ConfigPath);
    if (at >= 0) {
        reply.kind = Reply::ConfigDocument;
        reply.message = notificationValue(line, at, ConfigPath).toUtf8();
        return true;
    }
    at = line.indexOf(ResultPath);
    if (at < 0)
        return false;
    Json::Value result;
    if (!parseJsonText(notificationValue(line, at, ResultPath).toStdString(), result, false)) {
        qDebug() << "A Result notification is not valid JSON and is dropped";
        return true;
    }
    // The object test comes first because looking up a member of a JSON array or number is an
    // error, and the id must be a string before it is read as one.
    if (result.isObject() && result["id"].isString() && result["id"].asString() == SourceNamesId.toStdString()) {
        reply.kind = Reply::OptionCardSourceNames;
        const Json::Value& names = result["result"];
        // A missing or different result still gives a source-names reply, with an empty list.
        if (names.isArray()) {
            for (const Json::Value& name : names)
                reply.list.append(jsonText(name));
        }
    }
    return true;
}

// For subr "path" "A"B" the split gives six parts; two are taken from part 3 and joined again to
// A"B. With four parts, where the closing quote is missing, the count would be 0, so at least one
// is taken.
DataFromDevice ReplyParser::record(const QString& verb, const QStringList& parts)
{
    DataFromDevice data;
    data.command = verb;
    // The value runs to the line's last quote: a text the processor holds
    // with a quote in it (an older preset name) comes whole.
    if (parts.size() >= 4)
        data.value = parts.mid(3, std::max(1, static_cast<int>(parts.size()) - 4)).join(QLatin1Char('"'));
    // Empty pieces are skipped, so the leading backslashes do not shift the positions: \\a\b\c\d\%
    // gives object b, variable d and value form %.
    const QStringList elements =
        parts.size() > 1 ? parts[1].split(QLatin1Char('\\'), Qt::SkipEmptyParts) : QStringList();
    if (elements.isEmpty())
        return data;
    if (elements.first() == QLatin1String("Node")) {
        data.poName = QStringLiteral("NPO");
        data.svName = elements.first();
        for (int i = 1; i < elements.size(); ++i) {
            // The percent sign is left out of the name, so the percent and plain forms of a node
            // path share one svName and differ in valueType.
            if (elements[i] != QLatin1String("%"))
                data.svName += QLatin1Char('\\') + elements[i];
        }
    } else if (elements.size() > 3) {
        data.poName = elements[1];
        data.svName = elements[3];
    }
    // The percent form ends the path wherever it stands.
    if (elements.last() == QLatin1String("%"))
        data.valueType = elements.last();
    else if (elements.size() > 4)
        data.valueType = elements[4];
    return data;
}

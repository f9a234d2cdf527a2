/*
 * Makes each kind of report through its own factory and tells the hand-off how to queue it:
 * whether and by what key a newer one replaces it, whether the first of the key stays, and how
 * much it weighs. A factory fills just the fields its kind carries and the rest stay empty, so
 * bytes can add up all of them without asking the kind.
 */
#include "link/LinkReport.h"

#include <utility>

namespace {

qint64 bytesOfText(const QString& text)
{
    // A QString holds UTF-16, two bytes to a code unit; byte arrays are counted by their plain
    // size.
    return 2 * text.size();
}

qint64 bytesOfTexts(const QStringList& texts)
{
    qint64 bytes = 0;
    for (const QString& text : texts)
        bytes += bytesOfText(text);
    return bytes;
}

} // namespace

bool LinkReport::Key::operator==(const Key& other) const
{
    return kind == other.kind && poName == other.poName && svName == other.svName && valueType == other.valueType
           && command == other.command;
}

// Mixes the same five fields that operator== compares, so equal keys hash alike; a field added to
// one must be added to the other. The factor 31 makes the order count, so swapping object and
// variable normally changes the hash.
uint qHash(const LinkReport::Key& key, uint seed)
{
    uint hash = ::qHash(static_cast<int>(key.kind), seed);
    for (const QString* text : {&key.poName, &key.svName, &key.valueType, &key.command})
        hash = 31 * hash + ::qHash(*text, seed);
    return hash;
}

LinkReport::LinkReport(Kind kind)
    : m_kind(kind)
{
}

LinkReport LinkReport::disconnected()
{
    return LinkReport(Kind::Disconnected);
}

LinkReport LinkReport::error(QString text)
{
    LinkReport report(Kind::Error);
    report.m_text = std::move(text);
    return report;
}

LinkReport LinkReport::ready()
{
    return LinkReport(Kind::Ready);
}

LinkReport LinkReport::greeting()
{
    return LinkReport(Kind::Greeting);
}

LinkReport LinkReport::incorrectPassword()
{
    return LinkReport(Kind::IncorrectPassword);
}

LinkReport LinkReport::loginNotTried()
{
    return LinkReport(Kind::LoginNotTried);
}

LinkReport LinkReport::withMessage(Kind kind, QByteArray message)
{
    LinkReport report(kind);
    report.m_message = std::move(message);
    return report;
}

LinkReport LinkReport::homeScreenData(QByteArray message)
{
    return withMessage(Kind::HomeScreenData, std::move(message));
}

LinkReport LinkReport::sourceNames(QStringList names)
{
    LinkReport report(Kind::SourceNames);
    report.m_texts = std::move(names);
    return report;
}

LinkReport LinkReport::reconfigResponse(QByteArray message)
{
    return withMessage(Kind::ReconfigResponse, std::move(message));
}

LinkReport LinkReport::record(DataFromDevice record)
{
    LinkReport report(Kind::Record);
    report.m_record = std::move(record);
    return report;
}

LinkReport LinkReport::enums(QStringList enums, QString svPath)
{
    LinkReport report(Kind::Enums);
    report.m_texts = std::move(enums);
    report.m_text = std::move(svPath);
    return report;
}

bool LinkReport::hasKey() const
{
    switch (m_kind) {
    case Kind::HomeScreenData:
        // The login reply comes this way too; only documents replace each other.
        return !m_message.startsWith("connect logged in as ");
    case Kind::SourceNames:
        return true;
    case Kind::Record:
        return m_record.command != QLatin1String("setr") && m_record.command != QLatin1String("error");
    default:
        return false;
    }
}

// Ask hasKey first: a login reply would get the same key here as a configuration document.
LinkReport::Key LinkReport::key() const
{
    // The kind alone is the key, so any two documents, or any two source-name lists, supersede
    // each other whatever they contain.
    if (m_kind != Kind::Record)
        return {m_kind, QString(), QString(), QString(), QString()};
    return {m_kind, m_record.poName, m_record.svName, m_record.valueType, m_record.command};
}

bool LinkReport::keepsFirst() const
{
    return m_kind != Kind::HomeScreenData && m_kind != Kind::SourceNames;
}

// Counts the carried texts without the object's own size: "NPO", "Node\SV\DeviceName", "", "Amp"
// and "get" are 27 characters, 54 bytes. A report without texts weighs 0, so only the bound on the
// number of reports limits those.
qint64 LinkReport::bytes() const
{
    return bytesOfText(m_text) + m_message.size() + bytesOfTexts(m_texts) + bytesOfText(m_record.poName)
           + bytesOfText(m_record.svName) + bytesOfText(m_record.valueType) + bytesOfText(m_record.value)
           + bytesOfText(m_record.command);
}

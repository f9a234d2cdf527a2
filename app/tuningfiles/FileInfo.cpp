/*
 * Keeps one tuning file's record, with state and action stored as the fixed texts defined here and
 * compared by exact, case-sensitive match. The setters filter what they are given against these
 * texts, so a changed text changes both what is shown and what is accepted.
 */
#include "tuningfiles/FileInfo.h"

const QString FileInfo::Loaded = QStringLiteral("Loaded");
const QString FileInfo::NotLoaded = QStringLiteral("Not Loaded");
const QString FileInfo::HasUpdate = QStringLiteral("Has Update");
const QString FileInfo::NoChange = QStringLiteral("No Change");
const QString FileInfo::WillAdd = QStringLiteral("Will Add");
const QString FileInfo::WillRemove = QStringLiteral("Will Remove");
const QString FileInfo::WillUpdate = QStringLiteral("Will Update");
const QString FileInfo::ShowAll = QStringLiteral("Show All");

// Stores state and action unchecked, unlike the setters, so the caller must pass the fixed texts
// itself.
FileInfo::FileInfo(const QString& type, const QString& brand, const QString& series, const QString& state,
                   const QString& action, const QString& file)
    : m_type(type)
    , m_brand(brand)
    , m_series(series)
    , m_state(state)
    , m_action(action)
    , m_file(file)
{
}

// Brand "A" and series "B" give "A / B"; the separator stays even when both are empty.
QString FileInfo::brandSeries() const
{
    return m_brand + QStringLiteral(" / ") + m_series;
}

void FileInfo::setState(const QString& state)
{
    if (state == Loaded || state == NotLoaded || state == HasUpdate)
        m_state = state;
}

bool FileInfo::setAction(const QString& action)
{
    if (action != NoChange && action != WillAdd && action != WillRemove && action != WillUpdate)
        return false;
    m_action = action;
    return true;
}

bool FileInfo::matchesFilter(const QString& filter) const
{
    // An empty filter matches only entries whose brand is empty.
    return filter == ShowAll || filter == m_brand;
}

QDebug operator<<(QDebug debug, const FileInfo& info)
{
    const QString rule = QStringLiteral("\n=======================\n");
    debug << rule << "type: " << info.type() << "\nbrand: " << info.brand() << "\nseries: " << info.series()
          << "\nstate: " << info.state() << "\naction: " << info.action() << "\nfile: " << info.file() << rule;
    return debug;
}

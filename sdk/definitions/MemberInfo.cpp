/*
 * Keeps the naming state of each group level and composes full member names from it. Groups set
 * prefix, separators and name list first and the index last, because setIndex() builds the level
 * name from the others. composeName() and resolveReference() only choose which levels take part
 * and what the leaf is; compose() joins the pieces for both. A level outside the valid range
 * throws.
 */
#include "definitions/MemberInfo.h"

#include "base/Exceptions.h"

#include <string>

namespace Kst {

namespace {

// Longest list entry taken over into a level name.
constexpr std::size_t MaxListNameLength = 199;

} // namespace

MemberInfo::MemberInfo()
{
    for (int level = 0; level < LevelCount; ++level) {
        m_index[level] = 0;
        m_space[level] = " ";
        m_delimiter[level] = " ";
    }
}

MemberInfo::~MemberInfo() = default;

void MemberInfo::checkLevel(int level)
{
    if (level < 0 || level >= LevelCount)
        throw KstException("Unknown group type in structure");
}

void MemberInfo::setPrefix(int level, const OxaString& prefix)
{
    checkLevel(level);
    m_prefix[level] = prefix;
}

void MemberInfo::setSpace(int level, const OxaString& space)
{
    checkLevel(level);
    m_space[level] = space;
}

void MemberInfo::setDelimiter(int level, const OxaString& delimiter)
{
    checkLevel(level);
    m_delimiter[level] = delimiter;
}

void MemberInfo::setNameList(int level, const OxaString& names)
{
    checkLevel(level);
    m_nameList[level] = names;
}

void MemberInfo::setIndex(int level, int index, int start)
{
    checkLevel(level);
    m_index[level] = index;
    // Added as long long, so a large index plus start cannot overflow int.
    const std::string number = std::to_string(static_cast<long long>(index) + start);
    // A name list wins over the number. Without one, prefix "Chan", space "_", index 2 and start 1
    // give "Chan_3", while the number level gives just "3".
    if (!m_nameList[level].empty())
        m_levelName[level] = getListName(level, index);
    else if (level == Number)
        m_levelName[level] = number;
    else
        m_levelName[level] = m_prefix[level] + m_space[level] + number;
}

int MemberInfo::getIndex(int level) const
{
    checkLevel(level);
    return m_index[level];
}

OxaString MemberInfo::getPrefix(int level) const
{
    checkLevel(level);
    return m_prefix[level];
}

OxaString MemberInfo::getLevelName(int level) const
{
    checkLevel(level);
    return m_levelName[level];
}

OxaString MemberInfo::getNameList(int level) const
{
    checkLevel(level);
    return m_nameList[level];
}

OxaString MemberInfo::getListName(int level, int index) const
{
    checkLevel(level);
    if (index < 0)
        return OxaString();
    const OxaString& list = m_nameList[level];
    std::size_t begin = 0;
    // Skips one comma per index: in "L,R,Sub" index 2 gives "Sub", and index 3 runs out of commas
    // and gives an empty name.
    for (int entry = 0; entry < index; ++entry) {
        const std::size_t comma = list.find(',', begin);
        if (comma == std::string::npos)
            return OxaString();
        begin = comma + 1;
    }
    std::size_t end = list.find(',', begin);
    if (end == std::string::npos)
        end = list.size();
    return OxaString(list.substr(begin, std::min(end - begin, MaxListNameLength)));
}

void MemberInfo::compose(OxaString& out, const OxaString& leaf, const bool takesPart[4]) const
{
    // Clearing comes before leaf is read, so out must not be the same string as leaf.
    out.clear();
    // Unlisted levels lead, so "Chan_3" with delimiter "_" and leaf "Gain" gives "Chan_3_Gain".
    // The number level is left out here as it always trails.
    for (int level = Channel; level <= Slot; ++level) {
        if (takesPart[level] && m_nameList[level].empty())
            out += m_levelName[level] + m_delimiter[level];
    }
    out += leaf;
    // Trailing parts go from number back to channel. List "L,R" at index 1 with space "_" turns
    // "Gain" into "Gain_R"; an empty listed name adds nothing, not even the space.
    for (int level = Number; level >= Channel; --level) {
        if (!takesPart[level])
            continue;
        const bool listed = !m_nameList[level].empty();
        if ((listed && !m_levelName[level].empty()) || (level == Number && !listed))
            out += m_space[level] + m_levelName[level];
    }
}

void MemberInfo::composeName(OxaString& out) const
{
    bool takesPart[4];
    // A level without a prefix counts as not in use.
    for (int level = 0; level < 4; ++level)
        takesPart[level] = !m_prefix[level].empty();
    compose(out, m_prefix[Leaf], takesPart);
}

void MemberInfo::resolveReference(OxaString& out, const OxaString& reference) const
{
    static const char* const qualifiers[4] = {"channel::", "band::", "slot::", "number::"};
    bool takesPart[4];
    const std::size_t lastQualifier = reference.rfind("::");
    if (lastQualifier == std::string::npos) {
        for (int level = 0; level < 4; ++level)
            takesPart[level] = !m_prefix[level].empty();
        compose(out, reference, takesPart);
        return;
    }
    // Once a reference has "::", only the levels it names take part: "channel::Gain" uses the
    // channel alone, and "::Gain" gives plain "Gain".
    for (int level = 0; level < 4; ++level)
        takesPart[level] = reference.find(qualifiers[level]) != std::string::npos;
    compose(out, OxaString(reference.substr(lastQualifier + 2)), takesPart);
}

} // namespace Kst

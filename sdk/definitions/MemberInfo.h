#pragma once

#include "values/OxaString.h"

namespace Kst {

// The naming levels handed down the definition tree while a structure
// expands: channel, band, slot and number groups, then the member's own
// (leaf) name. Composes instance names and resolves references to them.
class MemberInfo
{
public:
    enum Level
    {
        Channel = 0,
        Band = 1,
        Slot = 2,
        Number = 3,
        Leaf = 4,
        LevelCount = 5
    };

    MemberInfo();
    MemberInfo(const MemberInfo& other) = default;
    MemberInfo& operator=(const MemberInfo& other) = default;
    virtual ~MemberInfo();

    // Every level operation raises KstException "Unknown group type in
    // structure" for a level outside 0..4.
    void setPrefix(int level, const OxaString& prefix);
    void setSpace(int level, const OxaString& space);
    void setDelimiter(int level, const OxaString& delimiter);
    void setNameList(int level, const OxaString& names);
    // Stores the index and composes the level name from the name list, or
    // from the number index + start.
    void setIndex(int level, int index, int start);

    int getIndex(int level) const;
    int getChannelIndex() const { return m_index[Channel]; }
    int getBandIndex() const { return m_index[Band]; }
    int getSlotIndex() const { return m_index[Slot]; }
    int getNumberIndex() const { return m_index[Number]; }
    OxaString getPrefix(int level) const;
    OxaString getLevelName(int level) const;
    OxaString getNameList(int level) const;
    // Entry `index` of the level's comma-separated name list; empty past the end.
    OxaString getListName(int level, int index) const;

    // Numbered levels before the leaf (outermost first), listed names and
    // loop numbers after it (innermost first).
    void composeName(OxaString& out) const;
    // As composeName with the reference as leaf; "channel::", "band::",
    // "slot::" and "number::" pick the levels that take part.
    void resolveReference(OxaString& out, const OxaString& reference) const;

private:
    static void checkLevel(int level);
    void compose(OxaString& out, const OxaString& leaf, const bool takesPart[4]) const;

    OxaString m_prefix[LevelCount];
    OxaString m_levelName[LevelCount];
    int m_index[LevelCount];
    OxaString m_nameList[LevelCount];
    OxaString m_space[LevelCount];
    OxaString m_delimiter[LevelCount];
};

} // namespace Kst

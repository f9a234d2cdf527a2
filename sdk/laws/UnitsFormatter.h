#pragma once

#include "laws/UnitPrefixEntry.h"
#include "values/OxaString.h"

#include <map>

namespace Kst {

// Unit texts of one unit family per decimal prefix, and the words a user
// may type after a number to name the unit with a prefix.
class UnitsFormatter
{
public:
    static constexpr int EntryCount = 6;

    UnitsFormatter();
    explicit UnitsFormatter(const OxaString& noneAliases);
    UnitsFormatter(const OxaString& noneAliases, const OxaString& kiloAliases, const OxaString& megaAliases,
                   const OxaString& milliAliases, const OxaString& microAliases);
    UnitsFormatter(const UnitsFormatter&) = default;
    UnitsFormatter& operator=(const UnitsFormatter&) = default;
    virtual ~UnitsFormatter();

    // Comma-separated words; no trimming, empty words skipped. The first word
    // given for an index becomes its unit text.
    void addAliases(const OxaString& list, int index);

    virtual bool hasPrefix(int index) const;
    virtual OxaString getUnitText(int index) const;
    virtual int getPrefixIndex(const OxaString& word) const;
    virtual bool isUnit(const OxaString& word) const;

    // The unit text without a copy; empty for an unset or invalid index.
    const OxaString& unitText(int index) const;

private:
    std::map<OxaString, int> m_aliases;
    UnitPrefixEntry m_entries[EntryCount];
};

} // namespace Kst

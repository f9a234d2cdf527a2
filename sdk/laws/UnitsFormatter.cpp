/*
 * Keeps two views of a unit family: a map from each typed word to its prefix index, and one
 * display text per index. addAliases fills both, and the constructors merely call it once per
 * prefix. Lookups with an invalid index or unknown word fall back to a default instead of failing.
 */
#include "laws/UnitsFormatter.h"

#include "laws/UnitPrefix.h"

namespace Kst {

namespace {

bool validIndex(int index)
{
    return index >= 0 && index < UnitsFormatter::EntryCount;
}

const OxaString& emptyText()
{
    // Allocated once and never freed, so the returned reference stays valid even during program
    // exit.
    static const OxaString* const empty = new OxaString();
    return *empty;
}

} // namespace

UnitsFormatter::UnitsFormatter() = default;

UnitsFormatter::UnitsFormatter(const OxaString& noneAliases)
{
    addAliases(noneAliases, None);
}

UnitsFormatter::UnitsFormatter(const OxaString& noneAliases, const OxaString& kiloAliases, const OxaString& megaAliases,
                               const OxaString& milliAliases, const OxaString& microAliases)
{
    addAliases(noneAliases, None);
    addAliases(kiloAliases, Kilo);
    addAliases(megaAliases, Mega);
    addAliases(milliAliases, Milli);
    addAliases(microAliases, Micro);
}

UnitsFormatter::~UnitsFormatter() = default;

void UnitsFormatter::addAliases(const OxaString& list, int index)
{
    if (!validIndex(index))
        return;
    std::size_t start = 0;
    // The <= lets an empty list or a trailing comma run one last pass that adds nothing; start
    // then passes the size and ends the loop.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == OxaString::npos)
            comma = list.size();
        if (comma > start) {
            OxaString word = list.substr(start, comma - start);
            // A repeated word takes the newest index, while the unit text below keeps the first
            // word given.
            m_aliases[word] = index;
            if (!m_entries[index].isSet())
                m_entries[index].assign(word);
        }
        start = comma + 1;
    }
}

bool UnitsFormatter::hasPrefix(int index) const
{
    return validIndex(index) && m_entries[index].isSet();
}

OxaString UnitsFormatter::getUnitText(int index) const
{
    return unitText(index);
}

const OxaString& UnitsFormatter::unitText(int index) const
{
    return validIndex(index) ? m_entries[index].text() : emptyText();
}

int UnitsFormatter::getPrefixIndex(const OxaString& word) const
{
    auto found = m_aliases.find(word);
    // None is also the answer for an unknown word; isUnit tells the two cases apart.
    return found == m_aliases.end() ? None : found->second;
}

bool UnitsFormatter::isUnit(const OxaString& word) const
{
    return m_aliases.find(word) != m_aliases.end();
}

} // namespace Kst

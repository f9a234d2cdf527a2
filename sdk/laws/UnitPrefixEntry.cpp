/*
 * Stores a unit text; assigning an empty one unsets the entry.
 */
#include "laws/UnitPrefixEntry.h"

namespace Kst {

void UnitPrefixEntry::assign(const OxaString& text)
{
    m_text = text;
    m_set = !text.empty();
}

} // namespace Kst

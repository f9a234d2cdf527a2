#pragma once

#include "values/OxaString.h"

namespace Kst {

// The unit text shown for one prefix of a unit family.
class UnitPrefixEntry
{
public:
    UnitPrefixEntry() = default;

    void assign(const OxaString& text);

    const OxaString& text() const { return m_text; }
    bool isSet() const { return m_set; }

private:
    OxaString m_text;
    bool m_set = false;
};

} // namespace Kst

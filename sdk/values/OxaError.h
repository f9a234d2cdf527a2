#pragma once

#include "values/OxaType.h"

namespace Kst {

// An error code with a type of its own.
class OxaError
{
public:
    OxaError() = default;
    OxaError(ULong code)
        : m_code(code)
    {
    }

    ULong getValue() const { return m_code; }
    void setValue(ULong code) { m_code = code; }

    bool operator==(const OxaError& other) const { return m_code == other.m_code; }
    bool operator!=(const OxaError& other) const { return m_code != other.m_code; }
    bool operator<(const OxaError& other) const { return m_code < other.m_code; }
    bool operator>(const OxaError& other) const { return m_code > other.m_code; }
    bool operator<=(const OxaError& other) const { return m_code <= other.m_code; }
    bool operator>=(const OxaError& other) const { return m_code >= other.m_code; }

private:
    ULong m_code = 0;
};

} // namespace Kst

#pragma once

#include "statevars/ISVDefinition.h"
#include "values/OxaStream.h"

#include <vector>

namespace Kst {

template <typename T>
class SV;

// One state variable's own minimum, maximum, default and enum texts, made
// from its definition on the first per-instance change. Only its SV writes
// the fields.
template <typename T>
class SVOverride
{
public:
    typedef std::vector<OxaString> EnumList;

    explicit SVOverride(const ISVDefinition<T>& definition)
        : m_min(definition.getMin())
        , m_max(definition.getMax())
        , m_default(definition.getDefault())
        , m_enumTexts(definition.getEnumList())
    {
    }
    SVOverride(const SVOverride&) = delete;
    SVOverride& operator=(const SVOverride&) = delete;
    virtual ~SVOverride() = default;

    virtual T getMin() const { return m_min; }
    virtual T getMax() const { return m_max; }
    virtual T getDefault() const { return m_default; }
    // The SV replaces the list through this reference.
    virtual EnumList& getEnumList() { return m_enumTexts; }
    const EnumList& enumList() const { return m_enumTexts; }

    // Minimum, maximum, default in T's stream form; the enum texts stay local.
    virtual void write(OxaStream& stream) const
    {
        stream << m_min;
        stream << m_max;
        stream << m_default;
    }

    virtual void read(OxaStream& stream)
    {
        stream >> m_min;
        stream >> m_max;
        stream >> m_default;
    }

private:
    friend class SV<T>;

    T m_min;
    T m_max;
    T m_default;
    EnumList m_enumTexts;
};

} // namespace Kst

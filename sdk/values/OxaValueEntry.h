#pragma once

#include "base/Exceptions.h"
#include "values/OxaStream.h"
#include "values/OxaValueEntryBase.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

#include <memory>
#include <type_traits>

namespace Kst {

// The cell of one native type T; all behaviour comes from the per-type
// functions and the stream operators of T.
template <typename T>
class OxaValueEntry : public OxaValueEntryBase
{
public:
    OxaValueEntry()
        : m_value()
    {
    }
    explicit OxaValueEntry(const T& value)
        : m_value(value)
    {
    }
    ~OxaValueEntry() override = default;

    T& getValue() { return m_value; }
    const T& getValue() const { return m_value; }

    std::unique_ptr<OxaValueEntryBase> clone() const override { return std::make_unique<OxaValueEntry<T>>(m_value); }

    bool operator==(const OxaValueEntryBase& other) const override
    {
        return other.getType() == getType() && m_value == static_cast<const OxaValueEntry<T>&>(other).m_value;
    }

    bool operator<(const OxaValueEntryBase& other) const override
    {
        if (other.getType() != getType())
            return static_cast<int>(getType()) < static_cast<int>(other.getType());
        return m_value < static_cast<const OxaValueEntry<T>&>(other).m_value;
    }

    bool operator>(const OxaValueEntryBase& other) const override
    {
        if (other.getType() != getType())
            return static_cast<int>(getType()) > static_cast<int>(other.getType());
        return m_value > static_cast<const OxaValueEntry<T>&>(other).m_value;
    }

    void assign(const OxaValueEntryBase& other) override
    {
        if (other.getType() != getType())
            throw OxaValueTypeException();
        m_value = static_cast<const OxaValueEntry<T>&>(other).m_value;
    }

    double toDouble() const override { return Kst::toDouble(m_value); }
    void fromDouble(double x) override { Kst::fromDouble(x, m_value); }
    OxaString toString() const override { return Kst::toString(m_value, StringFormat(6, StringFormat::StripZeros)); }
    void fromString(const OxaString& text) override { Kst::fromString(m_value, text); }
    OxaType getType() const override { return typeOf(m_value); }
    OxaStream& write(OxaStream& stream) const override { return stream << m_value; }
    OxaStream& read(OxaStream& stream) override { return stream >> m_value; }

private:
    T m_value;
};

// The ten built-in numeric types live inline in an OxaValue; the other six on the heap.
template <typename T>
struct IsInlineValue : std::is_arithmetic<T>
{
};

// A new empty cell of the type on the heap; UnknownTypeException for a code
// that names no type.
std::unique_ptr<OxaValueEntryBase> createValueEntry(OxaType type);
// Builds an empty numeric cell in storage (at least sizeof(OxaValueEntry<ULong64>)
// bytes, suitably aligned); null for a type that does not live inline.
OxaValueEntryBase* constructInlineValueEntry(OxaType type, void* storage);

} // namespace Kst

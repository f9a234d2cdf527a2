#pragma once

namespace Kst {

// A number with a type of its own: Derived is the value class itself, so that
// two such types never convert into or compare with each other.
template <typename Derived, typename T>
class TypedNumber
{
public:
    TypedNumber() = default;
    TypedNumber(T value)
        : m_value(value)
    {
    }

    T getValue() const { return m_value; }
    void setValue(T value) { m_value = value; }

    bool operator==(const Derived& other) const { return m_value == other.getValue(); }
    bool operator!=(const Derived& other) const { return m_value != other.getValue(); }
    bool operator<(const Derived& other) const { return m_value < other.getValue(); }
    bool operator>(const Derived& other) const { return m_value > other.getValue(); }
    bool operator<=(const Derived& other) const { return m_value <= other.getValue(); }
    bool operator>=(const Derived& other) const { return m_value >= other.getValue(); }

private:
    T m_value = T();
};

} // namespace Kst

#pragma once

namespace Kst {

// A double with a type of its own.
class OxaPercent
{
public:
    OxaPercent() = default;
    OxaPercent(double value)
        : m_value(value)
    {
    }

    double getValue() const { return m_value; }
    void setValue(double value) { m_value = value; }

    bool operator==(const OxaPercent& other) const { return m_value == other.m_value; }
    bool operator!=(const OxaPercent& other) const { return m_value != other.m_value; }
    bool operator<(const OxaPercent& other) const { return m_value < other.m_value; }
    bool operator>(const OxaPercent& other) const { return m_value > other.m_value; }
    bool operator<=(const OxaPercent& other) const { return m_value <= other.m_value; }
    bool operator>=(const OxaPercent& other) const { return m_value >= other.m_value; }

private:
    double m_value = 0.0;
};

} // namespace Kst

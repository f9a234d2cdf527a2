/*
 * Holds the state that laws of different value types share and hands it out by reference. Enum
 * texts and offered values are appended in call order, while the scale, offset and display limits
 * are plain stores that trigger no recalculation. Converting between values, text and display
 * numbers is left to derived classes.
 */
#include "laws/ControlLawBase.h"

#include "laws/UnitPrefix.h"

namespace Kst {

ControlLawBase::ControlLawBase(const UnitsFormatter& units)
    : m_units(units)
    , m_format(6, StringFormat::StripZeros | ControlLawStringFormat::ShowUnits)
{
    m_format.setPrefixMode(Automatic);
}

ControlLawBase::~ControlLawBase() = default;

const ControlLawBase::ValueList& ControlLawBase::getValueList() const
{
    return m_values;
}

const ControlLawBase::EnumStrings& ControlLawBase::getEnumStrings() const
{
    return m_enumStrings;
}

const UnitsFormatter& ControlLawBase::getUnitsFormatter() const
{
    return m_units;
}

void ControlLawBase::addEnumString(const OxaString& text)
{
    m_enumStrings.push_back(text);
    m_hasEnumStrings = true;
}

// Replaces earlier texts; even an empty list makes hasEnumStrings return true.
void ControlLawBase::setEnumStrings(const EnumStrings& texts)
{
    m_enumStrings = texts;
    m_hasEnumStrings = true;
}

void ControlLawBase::addValues(const ValueList& values)
{
    // The argument must not be this law's own list, because insert may not read from the vector it
    // grows.
    m_values.insert(m_values.end(), values.begin(), values.end());
}

void ControlLawBase::setScaleOffset(double scale, double offset)
{
    m_scale = scale;
    m_offset = offset;
}

double ControlLawBase::clampPosition(double x)
{
    if (x < 0.0)
        return 0.0;
    if (x > 1.0)
        return 1.0;
    return x;
}

void ControlLawBase::setDisplayLimits(double lower, double upper)
{
    m_lowerDisplayLimit = lower;
    m_upperDisplayLimit = upper;
}

} // namespace Kst

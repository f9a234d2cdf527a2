/*
 * Shows one stored delay as time, feet and metres, and reads it back from whichever unit was
 * typed. The time part uses this law's own scale; the other two are left to the member laws, which
 * receive the same stored value and limits. Reading picks a law by the unit word after the number,
 * and parseString must choose in the same way as fromString or the two would disagree.
 */
#include "laws/zelDelayControlLaw.h"

#include "laws/LawTextReader.h"
#include "laws/UnitFamilies.h"

namespace Kst {

zelDelayControlLaw::zelDelayControlLaw()
    : zelMcControlLaw<float>(timeUnits(), 0.0f, 100000.0f, OutValue<float>(), OutValue<float>())
{
    // Turns units of 10 microseconds into seconds: 1000 units are 0.01 s, shown as 10ms.
    setScaleOffset(0.00001, 0.0);
}

zelDelayControlLaw::~zelDelayControlLaw() = default;

OxaString zelDelayControlLaw::toString(const float& value, const float& min, const float& max, bool useMinOut,
                                       bool useMaxOut, const ControlLawStringFormat&) const
{
    // Fixed formats: two decimals, trimmed, with units; each part in the
    // prefix its own unit word names in this law's units.
    const UnitsFormatter& units = getUnitsFormatter();
    ControlLawStringFormat timeFormat(2, 0x20001);
    ControlLawStringFormat feetFormat(2, 0x20001);
    ControlLawStringFormat metresFormat(2, 0x20001);
    timeFormat.setPrefixMode(units.getPrefixIndex("ms"));
    feetFormat.setPrefixMode(units.getPrefixIndex("ft"));
    metresFormat.setPrefixMode(units.getPrefixIndex("m"));
    // Naming the base class avoids a virtual call, which would come back to this method without
    // end.
    OxaString text = ControlLaw<float>::toString(value, min, max, useMinOut, useMaxOut, timeFormat);
    text += "/";
    text += m_feet.toString(value, min, max, useMinOut, useMaxOut, feetFormat);
    text += "/";
    text += m_metres.toString(value, min, max, useMinOut, useMaxOut, metresFormat);
    return text;
}

float zelDelayControlLaw::fromString(const OxaString& text) const
{
    const OxaString word = LawTextReader(text).word();
    // Feet and metres are tried before time, so a unit word known to several laws goes to the
    // first that claims it.
    if (m_feet.getUnitsFormatter().isUnit(word))
        return m_feet.fromString(text);
    if (m_metres.getUnitsFormatter().isUnit(word))
        return m_metres.fromString(text);
    // A full display text reads through its time part.
    return ControlLaw<float>::fromString(text.substr(0, text.find('/')));
}

bool zelDelayControlLaw::parseString(const OxaString& text, float& value) const
{
    const OxaString word = LawTextReader(text).word();
    if (m_feet.getUnitsFormatter().isUnit(word))
        return m_feet.parseString(text, value);
    if (m_metres.getUnitsFormatter().isUnit(word))
        return m_metres.parseString(text, value);
    // Cuts 10ms/11.27ft/3.43m down to 10ms. Without a slash, find gives npos and substr keeps the
    // whole text.
    return ControlLaw<float>::parseString(text.substr(0, text.find('/')), value);
}

} // namespace Kst

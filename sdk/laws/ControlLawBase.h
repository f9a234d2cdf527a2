/*
 * Lets code handle a law without knowing its value type: values cross this interface as OxaValue,
 * text or display doubles. Derived classes supply the conversions and the range ends through the
 * pure virtual methods, while the lists, scale and format live here. The registry owns laws
 * through pointers to this type, and EnumStringAdder feeds its texts. State set during setup is
 * read back through plain getters, with no locking.
 */
#pragma once

#include "laws/ControlLawStringFormat.h"
#include "laws/UnitsFormatter.h"
#include "values/OutValue.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"

#include <vector>

namespace Kst {

// What a control law holds independently of its value type: units, enum
// texts, offered values, the display scale and offset, and its own format.
class ControlLawBase
{
public:
    typedef std::vector<OxaValue> ValueList;
    typedef std::vector<OxaString> EnumStrings;

    explicit ControlLawBase(const UnitsFormatter& units);
    // A law cannot be copied, so pointers and references to it keep meaning one object.
    ControlLawBase(const ControlLawBase&) = delete;
    ControlLawBase& operator=(const ControlLawBase&) = delete;
    // Virtual because the registry destroys laws through a ControlLawBase pointer.
    virtual ~ControlLawBase();

    virtual int getType() const = 0;
    virtual OxaValue stringToValue(const OxaString& text) const = 0;
    virtual double valueToDisplay(const OxaValue& value) const = 0;
    virtual OxaValue displayToValue(double display) const = 0;
    virtual const ValueList& getValueList() const;
    virtual const EnumStrings& getEnumStrings() const;
    virtual void setDisplayRange(double displayAtMin, double displayAtMax) = 0;
    virtual void addValue(const OxaString& text) = 0;
    virtual const OutValueBase& getMinOutValue() const = 0;
    virtual const OutValueBase& getMaxOutValue() const = 0;
    virtual OxaValue getMin() const = 0;
    virtual OxaValue getMax() const = 0;
    virtual const UnitsFormatter& getUnitsFormatter() const;

    void addEnumString(const OxaString& text);
    void setEnumStrings(const EnumStrings& texts);
    bool hasEnumStrings() const { return m_hasEnumStrings; }
    void addValues(const ValueList& values);
    void setScaleOffset(double scale, double offset);

    double getScale() const { return m_scale; }
    double getOffset() const { return m_offset; }
    double getLowerDisplayLimit() const { return m_lowerDisplayLimit; }
    double getUpperDisplayLimit() const { return m_upperDisplayLimit; }

    ControlLawStringFormat& getFormat() { return m_format; }
    const ControlLawStringFormat& getFormat() const { return m_format; }

    // Both checks call pure virtual methods, so they must not run from this class's constructor or
    // destructor.
    bool hasMinOutValue() const { return getMinOutValue().isUsed(); }
    bool hasMaxOutValue() const { return getMaxOutValue().isUsed(); }

    // 0 below 0, 1 above 1; NaN passes unchanged.
    static double clampPosition(double x);

protected:
    void appendToValueList(const OxaValue& value) { m_values.push_back(value); }
    void setDisplayLimits(double lower, double upper);

    // Held by value, so the formatter object given to the constructor need not outlive the law.
    UnitsFormatter m_units;
    ValueList m_values;
    // Kept apart from the list because setting an empty list also turns it on.
    bool m_hasEnumStrings = false;
    EnumStrings m_enumStrings;
    double m_scale = 1.0;
    double m_offset = 0.0;
    double m_lowerDisplayLimit = 0.0;
    double m_upperDisplayLimit = 0.0;
    ControlLawStringFormat m_format;
};

} // namespace Kst

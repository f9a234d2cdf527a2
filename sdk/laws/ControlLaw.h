/*
 * Converts values of one type between native, display, text and position form, and keeps them in
 * range. A display value is the native value times scale plus offset. Text and position
 * conversions of scalar values go through toDisplay and fromDisplay, so a law overriding those two
 * changes the others with them. Range checking is a separate step: validate runs the chain of
 * rules, with limit after each. The law's own ends stay fixed, while narrower ones arrive as
 * arguments and are first brought inside them. Nothing here locks, so configuration has to be
 * finished before threads share a law.
 */
#pragma once

#include "laws/AssertionHook.h"
#include "laws/ControlLawBase.h"
#include "laws/DisplayValueAdder.h"
#include "laws/EnumStringAdder.h"
#include "laws/LawTextReader.h"
#include "laws/UnitPrefix.h"
#include "values/OutValue.h"
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace Kst {

// The control law of one value type: range, out values and validator chain
// on top of the type-independent base. Every operation is const after
// registration; none keeps state between calls.
template <typename T>
class ControlLaw : public ControlLawBase
{
public:
    // A rule hung on the law's chain; after each rule the law's limit runs.
    class Validator
    {
    public:
        Validator() = default;
        Validator(const Validator&) = delete;
        Validator& operator=(const Validator&) = delete;
        virtual ~Validator() = default;

        // The rule itself: adjusts value in place and returns true when it changed it.
        virtual bool apply(const ControlLaw& law, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                           T& value) const = 0;

        // Runs this rule, then the limit, then the rest of the chain, so each later rule starts
        // from a limited value and the last cannot leave one out of range.
        virtual bool validate(const ControlLaw& law, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                              T& value) const
        {
            bool changed = apply(law, min, max, useMinOut, useMaxOut, value);
            // The call stands left of the || on purpose of evaluation order: the other way round,
            // an earlier change would skip it.
            changed = law.limit(min, max, useMinOut, useMaxOut, value) || changed;
            if (m_next)
                changed = m_next->validate(law, min, max, useMinOut, useMaxOut, value) || changed;
            return changed;
        }

        void append(std::unique_ptr<Validator> validator)
        {
            Validator* last = this;
            while (last->m_next)
                last = last->m_next.get();
            last->m_next = std::move(validator);
        }

        // Destroys every rule after this one, since each owns its successor.
        void clearNext() { m_next.reset(); }

        Validator* getNext() const { return m_next.get(); }

    private:
        std::unique_ptr<Validator> m_next;
    };

    // The display limits come from this class's toDisplay even in a derived law, because overrides
    // are not active during construction.
    ControlLaw(const UnitsFormatter& units, T min, T max, const OutValue<T>& minOut, const OutValue<T>& maxOut)
        : ControlLawBase(units)
        , m_min(min)
        , m_max(max)
        , m_minOut(minOut)
        , m_maxOut(maxOut)
    {
        // Fixed while scale and offset are still 1 and 0, so the limits are the
        // ends themselves; later scale changes leave them alone.
        setDisplayLimits(ControlLaw::toDisplay(m_min), ControlLaw::toDisplay(m_max));
    }

    int getType() const override { return static_cast<int>(typeOf(m_min)); }

    OxaValue stringToValue(const OxaString& text) const override { return OxaValue(fromString(text)); }

    // A value of another type is not converted; it gives 0.0.
    double valueToDisplay(const OxaValue& value) const override
    {
        if (static_cast<int>(value.getType()) != getType())
            return 0.0;
        return toDisplay(value.template getValue<T>());
    }

    OxaValue displayToValue(double display) const override { return OxaValue(fromDisplay(display)); }

    void setDisplayRange(double displayAtMin, double displayAtMax) override
    {
        const double hi = toDouble(m_max);
        const double lo = toDouble(m_min);
        // Text and block ends have no numeric span: treated as equal ends.
        const bool equalEnds = !isScalarType(m_min) || endsEqual() || hi - lo == 0.0;
        // Without a span the division below is impossible, so the failure is reported and display
        // equals native.
        if (equalEnds) {
            KST_ASSERT(false);
            setScaleOffset(1.0, 0.0);
            return;
        }
        // Solves the line through both ends. Native 0 to 10 shown as -50 to 50 gives scale 10 and
        // offset 50 - 10 * 10 = -50.
        const double scale = (displayAtMax - displayAtMin) / (hi - lo);
        setScaleOffset(scale, displayAtMax - scale * hi);
    }

    void addValue(const OxaString& text) override { appendValue(fromString(text)); }

    const OutValueBase& getMinOutValue() const override { return m_minOut; }
    const OutValueBase& getMaxOutValue() const override { return m_maxOut; }
    OxaValue getMin() const override { return OxaValue(m_min); }
    OxaValue getMax() const override { return OxaValue(m_max); }

    // Moves value into [min, max], or onto an out value when asked for and used.
    virtual bool limit(const T& min, const T& max, bool useMinOut, bool useMaxOut, T& value) const
    {
        if (!isScalarType(value))
            return false;
        const double v = toDouble(value);
        const T* result = nullptr;
        // Equality counts as reaching the end. With min -200 and a used out value of -1000, -200
        // becomes -1000 when useMinOut is set; a second pass picks -1000 again and reports no
        // change.
        if (v <= toDouble(min))
            result = (useMinOut && m_minOut.isUsed()) ? &m_minOut.getValue() : &min;
        // Tested second, so the upper end wins when a value meets both conditions.
        if (v >= toDouble(max))
            result = (useMaxOut && m_maxOut.isUsed()) ? &m_maxOut.getValue() : &max;
        if (!result)
            return v != v; // NaN stays and counts as changed
        const bool changed = !(toDouble(*result) == v);
        const T copy = *result; // result may point into the arguments
        value = copy;
        return changed;
    }

    virtual bool validate(const T& min, const T& max, bool useMinOut, bool useMaxOut, T& value) const
    {
        // The limit runs only inside the chain, so a law without validators leaves even an
        // out-of-range value alone.
        if (!m_validators)
            return false;
        return m_validators->validate(*this, min, max, useMinOut, useMaxOut, value);
    }

    // Whole display units; the caller's range check runs afterwards.
    virtual void bump(int steps, const T& min, const T& max, bool useMinOut, bool useMaxOut, T& value) const
    {
        (void)min;
        (void)max;
        (void)useMinOut;
        (void)useMaxOut;
        // Steps count in display units: at scale 0.5, three steps move the native value by 6.
        // fromDisplay falls back on the law's own ends, not on the narrower min and max.
        value = fromDisplay(toDisplay(value) + static_cast<double>(steps));
    }

    virtual OxaString valueToString(const OxaValue& value, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                                    const ControlLawStringFormat& format) const
    {
        if (static_cast<int>(value.getType()) != getType())
            return value.toString();
        return toString(value.template getValue<T>(), min, max, useMinOut, useMaxOut, format);
    }

    virtual OxaString toString(const T& value, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                               const ControlLawStringFormat& format) const
    {
        // The law's format replaces the caller's as a whole; the two are not merged.
        const ControlLawStringFormat& f = format.useLawFormat() ? getFormat() : format;
        if (!isScalarType(value))
            return Kst::toString(value, f);

        double d = toDisplay(value);
        // Enum texts come before out texts and units, so they win where both would apply.
        if (hasEnumStrings()) {
            const EnumStrings& texts = getEnumStrings();
            // Only finite values whose integer part indexes the list.
            if (std::isfinite(d)) {
                // Truncation goes toward zero: 1.7 picks the second text, and -0.5 still picks the
                // first.
                const double index = std::trunc(d);
                if (index >= 0.0 && index < static_cast<double>(texts.size()))
                    return texts[static_cast<std::size_t>(index)];
            }
        }

        const UnitsFormatter& units = getUnitsFormatter();
        int prefix = None;
        const int mode = f.getPrefixMode();
        // A requested prefix counts only if the units have it; otherwise the size decides, as for
        // automatic mode.
        if (mode >= Mega && mode <= Micro && units.hasPrefix(mode)) {
            prefix = mode;
            d = scaleToPrefix(d, mode);
        } else {
            // 1500 becomes 1.5 with Kilo and 0.02 becomes 20 with Milli. Where Mega or Micro is
            // missing, the next smaller step is tried, so 0.0005 becomes 0.5 with Milli. Zero and
            // NaN match no branch and stay unscaled.
            const double a = std::fabs(d);
            if (a >= 1000.0) {
                if (a >= 1000000.0 && units.hasPrefix(Mega))
                    prefix = Mega;
                else if (units.hasPrefix(Kilo))
                    prefix = Kilo;
            } else if (a > 0.0 && a < 1.0) {
                if (a < 0.001 && units.hasPrefix(Micro))
                    prefix = Micro;
                else if (units.hasPrefix(Milli))
                    prefix = Milli;
            }
            d = scaleToPrefix(d, prefix);
        }

        // Brings the caller's ends inside the law's range. Both flags are false so that an out
        // value cannot become an end.
        T lo = min;
        limit(m_min, m_max, false, false, lo);
        T hi = max;
        limit(m_min, m_max, false, false, hi);
        const double v = toDouble(value);
        // Compares native values, since d may already be scaled to a prefix.
        if (useMinOut && m_minOut.isUsed() && v <= toDouble(lo))
            return m_minOut.getText();
        if (useMaxOut && m_maxOut.isUsed() && v >= toDouble(hi))
            return m_maxOut.getText();

        OxaString text;
        appendFormatted(d, text, f);
        if (f.showUnits())
            text += units.getUnitText(prefix);
        return text;
    }

    virtual double toDisplay(const T& value) const { return toDouble(value) * m_scale + m_offset; }

    // Linear in display units: in a range of -200 to 200, the value 50 gives 250 / 400 = 0.625.
    // The result is not clamped, so a value outside min and max gives a position outside 0 to 1.
    virtual double toPosition(const T& value, const T& min, const T& max) const
    {
        if (!isScalarType(value))
            return 0.0;
        T lo = min;
        limit(m_min, m_max, false, false, lo);
        T hi = max;
        limit(m_min, m_max, false, false, hi);
        const double dv = toDisplay(value);
        const double dlo = toDisplay(lo);
        const double dhi = toDisplay(hi);
        const double v = toDouble(value);
        // Out values are matched exactly and first, because they may lie far from the range and
        // would distort the position.
        if (m_minOut.isUsed() && v == toDouble(m_minOut.getValue()))
            return 0.0;
        if (m_maxOut.isUsed() && v == toDouble(m_maxOut.getValue()))
            return 1.0;
        // Equal ends would divide by zero.
        if (dhi - dlo == 0.0)
            return 0.0;
        return (dv - dlo) / (dhi - dlo);
    }

    // Numbers with an optional unit word ("12.5 kHz"), or an out text. A text
    // without either reads as display value 0; parseString reports that case.
    virtual T fromString(const OxaString& text) const
    {
        T value{};
        readText(text, value);
        return value;
    }

    // Display value to native value, kept within the display limits fixed at
    // construction; integers saturate.
    virtual T fromDisplay(double display) const
    {
        // Returns the stored end itself, so no rounding from scale and offset creeps in.
        if (display < m_lowerDisplayLimit)
            return m_min;
        if (display > m_upperDisplayLimit)
            return m_max;
        T value{};
        // Undoes toDisplay, so it needs a scale other than 0.
        fromDouble((display - m_offset) / m_scale, value);
        return value;
    }

    // Counterpart of toPosition. Types without a numeric scale keep their current value.
    virtual T fromPosition(double position, const T& min, const T& max, const T& current) const
    {
        if (!isScalarType(current))
            return current;
        position = clampPosition(position);
        T lo = min;
        limit(m_min, m_max, false, false, lo);
        T hi = max;
        limit(m_min, m_max, false, false, hi);
        // Only the exact end positions select an out value, and no flag is consulted here.
        if (position == 0.0 && m_minOut.isUsed())
            return m_minOut.getValue();
        if (position == 1.0 && m_maxOut.isUsed())
            return m_maxOut.getValue();
        const double dlo = toDisplay(lo);
        const double dhi = toDisplay(hi);
        // Position 0.25 between -200 and 200 gives -200 + 400 * 0.25 = -100.
        return fromDisplay(dlo + (dhi - dlo) * position);
    }

    // fromString with a status for the set path: false when the text holds
    // neither a readable number nor an out text, so a typo is not stored as 0.
    // Laws with their own text form override this together with fromString.
    virtual bool parseString(const OxaString& text, T& value) const
    {
        // The value comes from the virtual fromString; the second reading only supplies the
        // status. value is overwritten even when the result is false, so the caller has to check
        // before storing it.
        value = fromString(text);
        T scratch{};
        return readText(text, scratch);
    }

    void appendValue(const T& value) { appendToValueList(OxaValue(value)); }

    // Appended at the end of the chain.
    void addValidator(std::unique_ptr<Validator> validator)
    {
        // Null is ignored; otherwise the law takes ownership.
        if (!validator)
            return;
        if (!m_validators)
            m_validators = std::move(validator);
        else
            m_validators->append(std::move(validator));
    }

    const Validator* getValidators() const { return m_validators.get(); }

    // The adder is given this law's address, so it must not be used after the law is gone.
    EnumStringAdder<T> addEnumStrings() { return EnumStringAdder<T>(this); }
    DisplayValueAdder<T> addDisplayValues() { return DisplayValueAdder<T>(this); }

    const T& minimum() const { return m_min; }
    const T& maximum() const { return m_max; }
    const T& minOutValue() const { return m_minOut.getValue(); }
    const T& maxOutValue() const { return m_maxOut.getValue(); }

protected:
    // Scales a display value for showing; readText applies the opposite factors.
    static double scaleToPrefix(double d, int prefix)
    {
        switch (prefix) {
        case Mega:
            return d / 1000000.0;
        case Kilo:
            return d / 1000.0;
        case Milli:
            return d * 1000.0;
        case Micro:
            return d * 1000000.0;
        default:
            return d;
        }
    }

    // The base text algorithm; returns whether a number or an out text was read.
    bool readText(const OxaString& text, T& value) const
    {
        // These types have no units or out texts, so the type's own conversion reads them.
        if (!isScalarType(value)) {
            Kst::fromString(value, text);
            return readableUnordered(text);
        }
        const LawTextReader reader(text);
        const double n = reader.hasNumber() ? reader.number() : 0.0;
        // "12.5 kHz" gives 12.5 and Kilo, hence display value 12500. A word that maps to no prefix
        // goes on to the out texts and then the bare number.
        const int prefix = reader.word().empty() ? None : getUnitsFormatter().getPrefixIndex(reader.word());
        switch (prefix) {
        case Mega:
            value = fromDisplay(n * 1000000.0);
            return true;
        case Kilo:
            value = fromDisplay(n * 1000.0);
            return true;
        case Milli:
            value = fromDisplay(n / 1000.0);
            return true;
        case Micro:
            value = fromDisplay(n / 1000000.0);
            return true;
        default:
            break;
        }
        // Out texts match the whole text (surrounding blanks aside), so "-inf"
        // never reads as an "inf" at the other end.
        if (m_minOut.isUsed() && LawTextReader::equalsTrimmed(text, m_minOut.getText())) {
            value = m_minOut.getValue();
            return true;
        }
        if (m_maxOut.isUsed() && LawTextReader::equalsTrimmed(text, m_maxOut.getText())) {
            value = m_maxOut.getValue();
            return true;
        }
        value = fromDisplay(n);
        return reader.hasNumber();
    }

    // Scalars are compared as doubles, other types with their own equality.
    bool endsEqual() const
    {
        if (isScalarType(m_min))
            return toDouble(m_min) == toDouble(m_max);
        return m_min == m_max;
    }

    static bool readableUnordered(const OxaString& text)
    {
        const T probe{};
        // Only the 64-bit integers are checked; for other types reaching this point any text
        // counts as readable.
        if (typeOf(probe) != OxaType::Long64 && typeOf(probe) != OxaType::ULong64)
            return true;
        std::size_t pos = 0;
        while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
            ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        // Only the start is examined, after blanks and one sign: " -12abc" passes, while "abc" and
        // "- 5" do not.
        return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
    }

    T m_min;
    T m_max;
    OutValue<T> m_minOut;
    OutValue<T> m_maxOut;
    // First rule of the chain, which owns the rest through m_next; null when there is none.
    std::unique_ptr<Validator> m_validators;
};

// Keeps including files from instantiating these classes themselves; the code comes from the
// instantiation in ControlLaw.cpp.
KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(ControlLaw)

} // namespace Kst

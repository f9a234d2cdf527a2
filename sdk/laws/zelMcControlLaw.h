/*
 * Converts raw values to text and slider positions and back, and moves them by steps. Stepping,
 * printing and both slider directions first turn a value or a range end into a number with
 * toSnapDisplay; bump and fromPosition come back through fromSnapDisplay. Both are virtual, so a
 * derived law that overrides one changes all the paths built on it. Text that is read takes
 * another way back: readZelText ends in fromDisplay, which undoes the base law's scale and offset.
 * The setters and add methods fill the tables and scales, and the const methods only read them.
 */
#pragma once

#include "laws/ControlLaw.h"
#include "laws/LawTextReader.h"
#include "laws/UnitPrefix.h"
#include "laws/zelSnapRow.h"
#include "values/TypeFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Kst {

namespace zelDetail {

// The snap-display number as a T: single precision for float; for a byte the
// number truncated toward zero, of which the low 8 bits remain (saturating
// first, so a NaN or huge number never reaches the cast).
inline void snapNumber(double x, float& value)
{
    fromDouble(x, value);
}

// The low 8 bits make the result wrap: 300 becomes 44 and -1.5, cut to -1, becomes 255.
inline void snapNumber(double x, unsigned char& value)
{
    std::int64_t whole = 0;
    // Converting a NaN or an out-of-range double to an integer is undefined in C++. The saturated
    // ends keep their low byte, so a huge positive number becomes 255 and a huge negative one 0.
    if (std::isnan(x))
        whole = 0;
    else if (x <= -9223372036854775808.0)
        whole = std::numeric_limits<std::int64_t>::min();
    else if (x >= 9223372036854775808.0)
        whole = std::numeric_limits<std::int64_t>::max();
    else
        whole = static_cast<std::int64_t>(x);
    value = static_cast<unsigned char>(static_cast<std::uint64_t>(whole) & 0xFFu);
}

} // namespace zelDetail

// The multi-range law of the Zel processing objects. Stepping, snapping,
// slider positions and text all work on a second linear mapping, the
// snap-display number; a snap table gives each part of the range its own
// step, and the slider follows a position table or a logarithmic curve.
template <typename T>
class zelMcControlLaw : public ControlLaw<T>
{
public:
    using SnapRow = zelSnapRow;

    // One knot of the slider curve, its value given as a snap-display number. Both searches stop
    // at the first row that reaches their target, so rows must be added in rising order of value
    // and position.
    struct PositionRow
    {
        double value;
        double position;
    };

    zelMcControlLaw(const UnitsFormatter& units, T min, T max, const OutValue<T>& minOut, const OutValue<T>& maxOut)
        : ControlLaw<T>(units, min, max, minOut, maxOut)
    {
    }
    ~zelMcControlLaw() override = default;

    // bump uses this step only while the snap table is empty; otherwise the rows supply the step.
    void setSnapStep(double step) { m_snapStep = step; }
    // The scale must not be 0, because fromSnapDisplay divides by it. A negative scale makes the
    // number fall as the value rises, and bump allows for that.
    void setSnapScale(double scale, double offset)
    {
        m_snapScale = scale;
        m_snapOffset = offset;
    }
    void setLeadingText(const OxaString& text) { m_leadingText = text; }
    // When on, this takes precedence over a position table in both slider directions.
    void setLogPosition(bool on) { m_logPosition = on; }
    // bump takes the first unsplit row whose limit lies above the number, so rows must be added
    // with rising limits.
    void addSnapRow(const SnapRow& row) { m_snapTable.push_back(row); }
    void addPositionRow(const PositionRow& row) { m_positionTable.push_back(row); }

    const zelSnapTable& getSnapTable() const { return m_snapTable; }
    const std::vector<PositionRow>& getPositionTable() const { return m_positionTable; }
    double getSnapStep() const { return m_snapStep; }
    double getSnapScale() const { return m_snapScale; }
    double getSnapOffset() const { return m_snapOffset; }
    const OxaString& getLeadingText() const { return m_leadingText; }
    bool getLogPosition() const { return m_logPosition; }

    void bump(int steps, const T& min, const T& max, bool useMinOut, bool useMaxOut, T& value) const override;
    OxaString toString(const T& value, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    double toPosition(const T& value, const T& min, const T& max) const override;
    T fromString(const OxaString& text) const override;
    // fromString, and whether the text held a number or an out text.
    bool parseString(const OxaString& text, T& value) const override;
    T fromDisplay(double display) const override;
    T fromPosition(double position, const T& min, const T& max, const T& current) const override;

    // The number is stored as a T, so in a byte law it loses its fraction and wraps at 256 before
    // any other method sees it.
    virtual T toSnapDisplay(const T& value) const
    {
        T result{};
        zelDetail::snapNumber(toDouble(value) * m_snapScale + m_snapOffset, result);
        return result;
    }

    // Inverse of toSnapDisplay, with the number first held to the display limits. With scale 2 and
    // offset 10, value 5 gives 20, and (20 - 10) / 2 gives 5 again.
    virtual T fromSnapDisplay(double number) const
    {
        T result{};
        fromDouble((clampToDisplayLimits(number) - m_snapOffset) / m_snapScale, result);
        return result;
    }

protected:
    // A NaN fails both comparisons and comes back unchanged.
    double clampToDisplayLimits(double x) const
    {
        if (this->getLowerDisplayLimit() > x)
            return this->getLowerDisplayLimit();
        if (x > this->getUpperDisplayLimit())
            return this->getUpperDisplayLimit();
        return x;
    }

    // lo and hi: the caller's range narrowed into the law's own.
    void narrowRange(const T& min, const T& max, T& lo, T& hi) const
    {
        lo = min;
        hi = max;
        this->limit(this->minimum(), this->maximum(), false, false, lo);
        this->limit(this->minimum(), this->maximum(), false, false, hi);
    }

private:
    // The text algorithm; false when neither a number nor an out text was read.
    bool readZelText(const OxaString& text, T& value) const;

    double m_snapStep = 1.0;
    double m_snapScale = 1.0;
    double m_snapOffset = 0.0;
    OxaString m_leadingText;
    zelSnapTable m_snapTable;
    std::vector<PositionRow> m_positionTable;
    bool m_logPosition = false;
};

// Moves the value by whole steps on the snap-display number and puts it on the step grid. The
// caller's range is not consulted; the display limits bound the result in fromSnapDisplay.
template <typename T>
void zelMcControlLaw<T>::bump(int steps, const T&, const T&, bool, bool, T& value) const
{
    if (steps == 0)
        return;
    double q = toDouble(toSnapDisplay(value));
    if (m_snapTable.empty()) {
        // The unit carries the sign of the scale, so a positive count always raises the value.
        // With scale 2 and step 0.5 the unit is 1: value 3.2 is 6.4, one step gives 7.4, rounded
        // to 7, and the value becomes 3.5.
        const double unit = m_snapScale * m_snapStep;
        q += steps * unit;
        q = roundToNearest(q / unit) * unit;
        value = fromSnapDisplay(q);
        return;
    }
    // From here on, down refers to the number, not the value; under a negative scale the two run
    // in opposite directions.
    bool down = steps < 0;
    if (m_snapScale < 0)
        down = !down;
    // The first limit is the floor for downward steps through the rows. The last unsplit limit
    // marks where the table ends and unit steps begin.
    const double firstLimit = m_snapTable.front().limit;
    double lastLimit = firstLimit;
    for (const SnapRow& row : m_snapTable)
        if (!row.split)
            lastLimit = row.limit;
    // A step count from outside can be huge: count it in 64 bits and stop as
    // soon as the walk stands still. Above the last row every step is a plain
    // unit step, so a run of them there is taken as one move.
    std::int64_t remaining = std::llabs(static_cast<long long>(steps));
    // The row is looked up again for each step, since a step can lead into a range with another
    // step size.
    while (remaining > 0 && std::isfinite(q)) {
        const std::size_t none = m_snapTable.size();
        std::size_t current = none;
        double rowStep = 1.0;
        for (std::size_t i = 0; i < m_snapTable.size(); ++i) {
            const SnapRow& row = m_snapTable[i];
            if (row.split)
                continue;
            // A number exactly on a limit belongs to the range it is about to enter. With limits
            // 0, 10 and 100 and steps 1, 1 and 5, going up from 10 gives 15 and going down gives
            // 9.
            if (row.limit > q || (down && row.limit == q)) {
                current = i;
                rowStep = row.step;
                break;
            }
        }
        const double before = q;
        if (down && current == none) {
            // The combined move stops at the last limit, where row steps take over. From 105 with
            // last limit 100 and 10 steps to go, run is 5: the number becomes 100 and, after the
            // decrement below, 5 steps remain.
            const double toLastRow = std::floor(q - lastLimit);
            const double run = std::max(1.0, std::min(static_cast<double>(remaining), toLastRow));
            q -= run * rowStep;
            remaining -= static_cast<std::int64_t>(run) - 1;
        } else if (down) {
            q -= rowStep;
            if (firstLimit > q)
                q = firstLimit;
        } else if (current == none) {
            q += static_cast<double>(remaining) * rowStep;
            // All steps are spent in this one move, so the decrement below must end the loop.
            remaining = 1;
        } else {
            q += rowStep;
            // A coarse step may pass its own row's limit but not the limit of the row after it.
            if (current + 1 < m_snapTable.size() && q > m_snapTable[current + 1].limit)
                q = m_snapTable[current + 1].limit;
        }
        // Rounding brings a number that lay between grid points onto the grid: 7 with step 5 goes
        // to 12 and then to 10.
        const double unit = m_snapScale * rowStep;
        q = roundToNearest(q / unit) * unit;
        --remaining;
        // At the floor, or where a number is too large for the step to change it, further steps
        // would do nothing.
        if (q == before)
            break;
    }
    value = fromSnapDisplay(q);
}

// An enum text wins over everything else, then an out text, then the formatted number with its
// unit.
template <typename T>
OxaString zelMcControlLaw<T>::toString(const T& value, const T& min, const T& max, bool useMinOut, bool useMaxOut,
                                       const ControlLawStringFormat& format) const
{
    const ControlLawStringFormat& f = format.useLawFormat() ? this->getFormat() : format;
    double x = toDouble(toSnapDisplay(value));
    const std::vector<OxaString>& enums = this->getEnumStrings();
    if (this->hasEnumStrings() && std::isfinite(x)) {
        // The fraction is dropped, so 2.7 picks entry 2. A number outside the list falls through
        // and is printed as a number.
        const double index = std::trunc(x);
        if (index >= 0.0 && index < static_cast<double>(enums.size()))
            return enums[static_cast<std::size_t>(index)];
    }
    const UnitsFormatter& units = this->getUnitsFormatter();
    // Index 2 means no prefix; 0 and 1 stand for the large prefixes and 3 and 4 for the small
    // ones, in the order of the factors below.
    int prefix = 2;
    const int mode = f.getPrefixMode();
    if (mode >= Mega && mode <= Micro && units.hasPrefix(mode)) {
        static const double factors[] = {1e-6, 1e-3, 1.0, 1e3, 1e6};
        prefix = mode;
        x *= factors[mode];
    } else {
        // Without a usable fixed prefix the size decides: 1500 becomes 1.5 with prefix 1, and 0.02
        // becomes 20 with prefix 3. If the family lacks the outermost prefix the next one serves,
        // so 2500000 becomes 2500 with prefix 1. Zero stays unprefixed.
        const double a = std::fabs(x);
        if (a >= 1000.0) {
            if (a >= 1000000.0 && units.hasPrefix(0)) {
                x /= 1000000.0;
                prefix = 0;
            } else if (units.hasPrefix(1)) {
                x /= 1000.0;
                prefix = 1;
            }
        } else if (a > 0.0 && a < 1.0) {
            if (a < 0.001 && units.hasPrefix(4)) {
                x *= 1000000.0;
                prefix = 4;
            } else if (units.hasPrefix(3)) {
                x *= 1000.0;
                prefix = 3;
            }
        }
    }
    T lo{};
    T hi{};
    narrowRange(min, max, lo, hi);
    // The raw value is compared with the narrowed ends, not the scaled number, so a value on the
    // end itself already shows the out text.
    if (useMinOut && this->getMinOutValue().isUsed() && value <= lo)
        return this->getMinOutValue().getText();
    if (useMaxOut && this->getMaxOutValue().isUsed() && value >= hi)
        return this->getMaxOutValue().getText();
    OxaString text = m_leadingText;
    appendFormatted(x, text, f);
    if (f.showUnits())
        text += units.getUnitText(prefix);
    return text;
}

// Works out where the value lies between the narrowed ends, with all three taken as snap-display
// numbers.
template <typename T>
double zelMcControlLaw<T>::toPosition(const T& value, const T& min, const T& max) const
{
    T lo{};
    T hi{};
    narrowRange(min, max, lo, hi);
    const double v = toDouble(toSnapDisplay(value));
    const double vlo = toDouble(toSnapDisplay(lo));
    const double vhi = toDouble(toSnapDisplay(hi));
    // Out values are matched before any curve is applied, so they get the exact end positions that
    // fromPosition turns back into them.
    if (this->getMinOutValue().isUsed() && value == this->minOutValue())
        return 0.0;
    if (this->getMaxOutValue().isUsed() && value == this->maxOutValue())
        return 1.0;
    if (m_logPosition) {
        // No logarithm for numbers at or below 0: such ends give position 0.
        if (!(v > 0.0) || !(vlo > 0.0) || !(vhi > 0.0))
            return 0.0;
        // Equal ends would divide by zero. For 20 to 20000 the span is 3, so 200 lies at one
        // third.
        const double span = std::log10(vhi) - std::log10(vlo);
        if (span == 0.0)
            return 0.0;
        return (std::log10(v) - std::log10(vlo)) / span;
    }
    if (m_positionTable.empty()) {
        if (vhi == vlo)
            return 0.0;
        return (v - vlo) / (vhi - vlo);
    }
    for (std::size_t i = 0; i + 1 < m_positionTable.size(); ++i) {
        const PositionRow& a = m_positionTable[i];
        const PositionRow& b = m_positionTable[i + 1];
        // Linear between neighbouring rows: with (10, 0.5) and (100, 1), the number 55 gives 0.5 +
        // 45 / 90 * 0.5 = 0.75.
        if (b.value >= v) {
            if (b.value == a.value)
                return b.position;
            return a.position + (v - a.value) / (b.value - a.value) * (b.position - a.position);
        }
    }
    return 0.0;
}

// Runs the same three curves as toPosition backwards and returns through fromSnapDisplay, so the
// display limits hold here too.
template <typename T>
T zelMcControlLaw<T>::fromPosition(double position, const T& min, const T& max, const T& current) const
{
    const double p = ControlLawBase::clampPosition(position);
    if (std::isnan(p))
        return current; // an unreadable position leaves the value where it is
    T lo{};
    T hi{};
    narrowRange(min, max, lo, hi);
    // Only the exact ends select an out value; any position between them follows the curve.
    if (p == 0.0 && this->getMinOutValue().isUsed())
        return this->minOutValue();
    if (p == 1.0 && this->getMaxOutValue().isUsed())
        return this->maxOutValue();
    const double vlo = toDouble(toSnapDisplay(lo));
    const double vhi = toDouble(toSnapDisplay(hi));
    double d = 0.0;
    if (m_logPosition) {
        if (vlo > 0.0 && vhi > 0.0) {
            const double l = std::log10(vlo);
            // Interpolates the exponent: for 20 to 20000, one third gives 200.
            d = std::pow(10.0, l + (std::log10(vhi) - l) * p);
        } else {
            d = vlo; // no logarithmic scale: stay at the lower end
        }
    } else if (m_positionTable.empty()) {
        d = vlo + (vhi - vlo) * p;
    } else {
        for (std::size_t i = 0; i + 1 < m_positionTable.size(); ++i) {
            const PositionRow& a = m_positionTable[i];
            const PositionRow& b = m_positionTable[i + 1];
            if (b.position >= p) {
                // Two rows at the same position would divide by zero, so the later row's value is
                // taken.
                if (b.position == a.position)
                    d = b.value;
                else
                    d = a.value + (p - a.position) / (b.position - a.position) * (b.value - a.value);
                break;
            }
        }
    }
    return fromSnapDisplay(d);
}

// The success flag is dropped, so unreadable text still yields some value; parseString tells the
// two apart.
template <typename T>
T zelMcControlLaw<T>::fromString(const OxaString& text) const
{
    T value{};
    readZelText(text, value);
    return value;
}

template <typename T>
bool zelMcControlLaw<T>::parseString(const OxaString& text, T& value) const
{
    return readZelText(text, value);
}

// Tries a prefixed number first, then the out texts, then a plain number. With the Kilo prefix,
// 2.5 is read as 2500.
template <typename T>
bool zelMcControlLaw<T>::readZelText(const OxaString& text, T& value) const
{
    OxaString body = text;
    if (!m_leadingText.empty() && text.find(m_leadingText) != std::string::npos)
        body = text.substr(m_leadingText.size());
    const LawTextReader reader(body);
    const double number = reader.number();
    const int prefix = reader.word().empty() ? None : this->getUnitsFormatter().getPrefixIndex(reader.word());
    switch (prefix) {
    case Mega:
        value = fromDisplay(number * 1e6);
        return true;
    case Kilo:
        value = fromDisplay(number * 1e3);
        return true;
    case Milli:
        value = fromDisplay(number / 1e3);
        return true;
    case Micro:
        value = fromDisplay(number / 1e6);
        return true;
    default:
        break;
    }
    // Out texts count only as the whole text: "-inf" is not "inf".
    if (this->getMinOutValue().isUsed() && LawTextReader::equalsTrimmed(text, this->getMinOutValue().getText())) {
        value = this->minOutValue();
        return true;
    }
    if (this->getMaxOutValue().isUsed() && LawTextReader::equalsTrimmed(text, this->getMaxOutValue().getText())) {
        value = this->maxOutValue();
        return true;
    }
    // The value is written even when the answer is false, so a caller must check the answer before
    // using it.
    value = fromDisplay(number);
    return reader.hasNumber();
}

// Undoes the base law's scale and offset, not the snap pair. Printed text therefore reads back to
// the same value only if the two mappings agree.
template <typename T>
T zelMcControlLaw<T>::fromDisplay(double display) const
{
    T result{};
    fromDouble((clampToDisplayLimits(display) - this->getOffset()) / this->getScale(), result);
    return result;
}

} // namespace Kst

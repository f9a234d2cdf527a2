#pragma once

#include "values/StringFormat.h"

#include <iosfwd>

namespace Kst {

// A number format for control-law text: adds whether the unit text is shown,
// whether the law's own format replaces this one, and the unit prefix mode.
// Text form, e.g. .2fZU[K]: "U" units, "D" law format, "[M]" ... "[A]" prefix.
class ControlLawStringFormat : public StringFormat
{
public:
    enum Flags
    {
        UseLawFormat = 0x10000,
        ShowUnits = 0x20000
    };

    // Precision taken from a format text is kept within these bounds.
    static constexpr int MinPrecision = 0;
    static constexpr int MaxPrecision = 30;

    ControlLawStringFormat(int precision, int flags);
    ControlLawStringFormat(const ControlLawStringFormat&) = default;
    ControlLawStringFormat& operator=(const ControlLawStringFormat&) = default;
    ~ControlLawStringFormat() override;

    void read(std::istream& in) override;
    void readExtra(char c, std::istream& in) override;
    void writeExtra(std::ostream& out) const override;

    bool showUnits() const { return (getFlags() & ShowUnits) != 0; }
    void setShowUnits(bool on) { setFlag(ShowUnits, on); }
    bool useLawFormat() const { return (getFlags() & UseLawFormat) != 0; }
    void setUseLawFormat(bool on) { setFlag(UseLawFormat, on); }
    int getPrefixMode() const { return m_prefixMode; }
    void setPrefixMode(int mode) { m_prefixMode = mode; }

private:
    int m_prefixMode;
};

} // namespace Kst

#pragma once

#include "laws/TormelControlLaw.h"

#include <cstdint>

namespace Kst {

// A 32-bit word shown and compared as an unsigned number (0 to 4294967295,
// the top stored as the int -1).
class TormelUnsignedControlLaw : public TormelControlLaw
{
public:
    TormelUnsignedControlLaw();
    ~TormelUnsignedControlLaw() override;

    bool limit(const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const override;
    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    double toDisplay(const int& value) const override;
    double toPosition(const int& value, const int& min, const int& max) const override;
    int fromString(const OxaString& text) const override;
    int fromDisplay(double display) const override;
    int fromPosition(double position, const int& min, const int& max, const int& current) const override;
    int addSteps(int value, int steps) const override;
    // fromString, and whether the text held a number of this law's form.
    bool parseString(const OxaString& text, int& value) const override;

    static std::uint32_t bits(int value) { return static_cast<std::uint32_t>(value); }
    static int fromBits(std::uint32_t word) { return static_cast<int>(word); }

protected:
    // True when the text starts (after blanks and a sign) with a decimal digit.
    virtual bool isReadable(const OxaString& text) const;
};

} // namespace Kst

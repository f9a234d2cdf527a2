#pragma once

#include "laws/TormelUnsignedControlLaw.h"

namespace Kst {

// A 32-bit word as 0x and lower-case hexadecimal digits.
class TormelHexControlLaw : public TormelUnsignedControlLaw
{
public:
    explicit TormelHexControlLaw(int digitCount);
    ~TormelHexControlLaw() override;

    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    int fromString(const OxaString& text) const override;

    int getDigitCount() const { return m_digitCount; }

protected:
    bool isReadable(const OxaString& text) const override;

private:
    int m_digitCount; // minimum number of digits written
};

} // namespace Kst

#pragma once

#include "laws/TormelUnsignedControlLaw.h"

namespace Kst {

// An IPv4 address as dotted decimal, most significant byte first.
class TormelIPAddressControlLaw : public TormelUnsignedControlLaw
{
public:
    TormelIPAddressControlLaw();
    ~TormelIPAddressControlLaw() override;

    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    int fromString(const OxaString& text) const override;
};

} // namespace Kst

#pragma once

#include "laws/TormelUnsignedControlLaw.h"

namespace Kst {

// Seconds since 1970-01-01 00:00:00 UTC shown as an English date and time.
class TormelRealTimeClockControlLaw : public TormelUnsignedControlLaw
{
public:
    TormelRealTimeClockControlLaw();
    ~TormelRealTimeClockControlLaw() override;

    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    int fromString(const OxaString& text) const override;

    // The date text of a signed count of seconds since the epoch, in UTC.
    static OxaString utcText(std::int64_t seconds);
};

} // namespace Kst

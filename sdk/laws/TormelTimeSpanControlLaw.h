/*
 * Replaces just the two text conversions of the unsigned law. The inherited parseString calls the
 * virtual fromString, so typed text reaches the version declared here.
 */
#pragma once

#include "laws/TormelUnsignedControlLaw.h"

namespace Kst {

// A number of seconds as [hh:]mm:ss.
class TormelTimeSpanControlLaw : public TormelUnsignedControlLaw
{
public:
    TormelTimeSpanControlLaw();
    ~TormelTimeSpanControlLaw() override;

    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    int fromString(const OxaString& text) const override;
};

} // namespace Kst

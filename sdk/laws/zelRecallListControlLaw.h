#pragma once

#include "laws/zelMcControlLaw.h"

namespace Kst {

// Preset recall ranges: "1 to N" for the first N presets, 25 for all of them.
class zelRecallListControlLaw : public zelMcControlLaw<float>
{
public:
    zelRecallListControlLaw();
    ~zelRecallListControlLaw() override;

    OxaString toString(const float& value, const float& min, const float& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    float fromString(const OxaString& text) const override;
    bool parseString(const OxaString& text, float& value) const override;
};

} // namespace Kst

#pragma once

#include "laws/LogControlLaw.h"

namespace Kst {

// Seconds shown as minutes and seconds (1m 30s); values keep to whole
// seconds below a minute, 5 s up to five minutes and whole minutes above.
class zelLongTimeControlLaw : public LogControlLaw<float>
{
public:
    zelLongTimeControlLaw();
    ~zelLongTimeControlLaw() override;

    bool validate(const float& min, const float& max, bool useMinOut, bool useMaxOut, float& value) const override;
    // One step per call, whatever the count; the caller's set path limits the result.
    void bump(int steps, const float& min, const float& max, bool useMinOut, bool useMaxOut,
              float& value) const override;
    OxaString toString(const float& value, const float& min, const float& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    float fromString(const OxaString& text) const override;
    // Only seconds ("90 s") and minutes ("1m 30s") are readable forms.
    bool parseString(const OxaString& text, float& value) const override;
};

} // namespace Kst

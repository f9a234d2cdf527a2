#pragma once

#include "laws/zelFeetControlLaw.h"
#include "laws/zelMcControlLaw.h"
#include "laws/zelMetresControlLaw.h"

namespace Kst {

// A delay in units of 10 microseconds, shown as time, feet and metres at once
// (10ms/11.27ft/3.43m) and read back from any one of the three.
class zelDelayControlLaw : public zelMcControlLaw<float>
{
public:
    zelDelayControlLaw();
    ~zelDelayControlLaw() override;

    OxaString toString(const float& value, const float& min, const float& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    float fromString(const OxaString& text) const override;
    bool parseString(const OxaString& text, float& value) const override;

    const zelFeetControlLaw& feet() const { return m_feet; }
    const zelMetresControlLaw& metres() const { return m_metres; }

private:
    zelFeetControlLaw m_feet;
    zelMetresControlLaw m_metres;
};

} // namespace Kst

#pragma once

#include "objects/OptionCardObject.h"

// A Wex option card: mirrors the process's Wex driver into sensor SVs on
// every tick and passes the user's card settings (sample rate, priority,
// port enables, channel assignments, error-counter resets) on to it.
class WexXcard : public OptionCardObject
{
public:
    static constexpr Kst::UWord CardStatusId = 1;
    static constexpr Kst::UWord SampleRateId = 2;
    static constexpr Kst::UWord PriorityId = 3;
    static constexpr Kst::UWord InputPortEnableId = 10;
    static constexpr Kst::UWord InputErrorResetId = 14;
    static constexpr Kst::UWord OutputPortEnableId = 20;
    static constexpr Kst::UWord OutputErrorResetId = 24;
    // Channel c has its assignment at base + 10 c, inputs also their name
    // at base + 10 c + 1.
    static constexpr Kst::UWord FirstInputId = 100;
    static constexpr Kst::UWord FirstOutputId = 500;

    using OptionCardObject::OptionCardObject;

    // Names inputs "Wex link 1" to 8 and assigns them bus channels 1 to 8,
    // outputs bus channels 17 to 22.
    void init(const Kst::OxaObjectSettings& settings) override;
    void tick(Kst::ULong elapsedMs) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

private:
    void passOn(Kst::UWord id, long value);
    // Sets a reset SV back to 0 without passing the 0 on.
    void rearm(Kst::UWord id);
};

#pragma once

#include "objects/OptionCardObject.h"

// A Dante option card: its status on every tick and, while it runs, its
// identity, network, clock and channel data every half second, all read
// from the process's Dante driver into sensor SVs.
class DanteCard : public OptionCardObject
{
public:
    static constexpr Kst::UWord CardStatusId = 1;
    static constexpr Kst::ULong PollIntervalMs = 500;

    using OptionCardObject::OptionCardObject;

    void tick(Kst::ULong elapsedMs) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

    // Milliseconds since the last poll, added up over every Dante card object.
    static Kst::ULong pollTime;

private:
    void poll();
};

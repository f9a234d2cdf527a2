#pragma once

#include "objects/ProcessingObject.h"

// What both option-card objects share: when the card is the processor's
// clock source, the settings object applies its clock reference again.
class OptionCardObject : public ProcessingObject
{
public:
    // The settings object's SampleRateReference value of the option card.
    static constexpr Kst::ULong CardClockReference = 4;

    using ProcessingObject::ProcessingObject;

protected:
    // The lookups' exceptions when the node has no "Settings" object or it
    // has no SampleRateReference.
    void refreshClockIfCardIsSource();
};

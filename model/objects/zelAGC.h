#pragma once

#include "objects/ProcessingObject.h"
#include "objects/SVagcLimThreshCallback.h"

// The automatic gain control. Its callback keeps the built-in limiter's
// threshold above the target window and the low threshold below the gain
// range.
class zelAGC : public ProcessingObject
{
public:
    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;

private:
    // Leaves the object when destroyed with it.
    SVagcLimThreshCallback<float> m_thresholds;
};

/*
 * Validates changes to the AGC settings so that the two thresholds stay outside the target window.
 * A change of a threshold itself is corrected in the proposed value, while a change of Target,
 * Window or Max Gain is accepted and the thresholds are rewritten through the object. It holds no
 * state of its own and reads the other settings afresh each time.
 */
#include "objects/SVagcLimThreshCallback.h"

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"
#include "statevars/SV.h"
#include "values/OxaValue.h"

template <class T>
SVagcLimThreshCallback<T>::SVagcLimThreshCallback() = default;

template <class T>
SVagcLimThreshCallback<T>::~SVagcLimThreshCallback() = default;

template <class T>
void SVagcLimThreshCallback<T>::validateSvChange(Kst::OxaObject* object, Kst::SVBase* sv, Kst::OxaValue& value,
                                                 const Kst::GlobalAddress&)
{
    if (object != getObject() || object->isRecalling())
        return;
    auto* typed = dynamic_cast<Kst::SV<T>*>(sv);
    if (!typed)
        return;
    // The rules see the value the SV would take; the proposal itself stays.
    T proposed = value.getValue<T>();
    // Clamped in a copy, so the relations are not worked out from a value outside the SV's range.
    typed->clampValue(proposed);

    const Kst::InternalAddress internal;
    auto current = [&](Kst::UWord svId) { return object->getSvValue<T>(svId, internal); };
    auto set = [&](Kst::UWord svId, T next) { object->setSvValue<T>(svId, next, internal); };
    auto pushLowThreshold = [&](T bound) {
        if (current(LowThresholdId) > bound)
            set(LowThresholdId, bound);
    };

    switch (sv->getId()) {
    case LimThresholdId: {
        // With Target -10 and Window 5 the floor is -5, so a request for -8 becomes -5.
        const T floor = current(TargetId) + current(WindowId);
        if (floor > proposed)
            value.getValue<T>() = floor;
        break;
    }
    case TargetId: {
        const T window = current(WindowId);
        const T limit = proposed + window;
        if (limit > current(LimThresholdId))
            set(LimThresholdId, limit);
        // The same as Target - Window - Max Gain. Moving Target from -10 to -14 with Window 5 and
        // Max Gain 20 gives limit -9 and bound -39. LimThreshold is only ever raised here, and Low
        // Threshold only lowered.
        pushLowThreshold(limit - 2 * window - current(MaxGainId));
        break;
    }
    case WindowId: {
        // The proposal stands in for Window, whose SV is not read in this case.
        const T limit = current(TargetId) + proposed;
        if (limit > current(LimThresholdId))
            set(LimThresholdId, limit);
        pushLowThreshold(limit - 2 * proposed - current(MaxGainId));
        break;
    }
    case LowThresholdId: {
        const T ceiling = current(TargetId) - current(WindowId) - current(MaxGainId);
        if (proposed > ceiling)
            value.getValue<T>() = ceiling;
        break;
    }
    case MaxGainId:
        pushLowThreshold(current(TargetId) - current(WindowId) - proposed);
        break;
    default:
        break;
    }
}

template <class T>
Kst::OxaString SVagcLimThreshCallback<T>::describe()
{
    return "No crossing callback";
}

// The member definitions live here, so another value type needs its own instantiation.
template class SVagcLimThreshCallback<float>;

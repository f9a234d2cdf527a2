#pragma once

#include "laws/ControlLaw.h"
#include "statevars/ISVDefinitionBase.h"

namespace Kst {

// The typed part of the definition interface.
template <typename T>
class ISVDefinition : public ISVDefinitionBase
{
public:
    ~ISVDefinition() override = default;

    virtual T getDefault() const = 0;
    virtual T getMin() const = 0;
    virtual T getMax() const = 0;
    // The same law as getControlLawBase, typed; never null.
    virtual ControlLaw<T>* getControlLaw() const = 0;
};

} // namespace Kst

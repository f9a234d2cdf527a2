#pragma once

#include "abstractions/DAPortDefinition.h"

namespace Kst {

// The output port of a device-abstraction type.
template <typename T>
class DAOutPortDefinition : public DAPortDefinition<T, DAParameterBase::OutPort>
{
public:
    using DAPortDefinition<T, DAParameterBase::OutPort>::DAPortDefinition;
};

} // namespace Kst

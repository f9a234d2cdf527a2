#pragma once

#include "abstractions/DAPortDefinition.h"

namespace Kst {

// The input port of a device-abstraction type.
template <typename T>
class DAInPortDefinition : public DAPortDefinition<T, DAParameterBase::InPort>
{
public:
    using DAPortDefinition<T, DAParameterBase::InPort>::DAPortDefinition;
};

} // namespace Kst

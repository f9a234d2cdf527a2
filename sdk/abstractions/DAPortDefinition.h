#pragma once

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"

#include <type_traits>

namespace Kst {

// A port of a device-abstraction type: a text parameter flagged as the DA's
// default input or output end (Kind) for layout wiring.
template <typename T, ULong Kind>
class DAPortDefinition : public DAParameterDefinition<T>
{
    static_assert(std::is_same_v<T, OxaString>, "ports are text parameters");
    static_assert(Kind == DAParameterBase::InPort || Kind == DAParameterBase::OutPort,
                  "a port is an input or an output");

public:
    DAPortDefinition(ULong id, const OxaString& name, ULong flags, ULong connectionType, const T& min, const T& max,
                     const T& defaultValue, ULong width, ULong height, const OxaString& widthProperty,
                     const OxaString& heightProperty)
        : DAParameterDefinition<T>(id, name, flags | Kind, connectionType, min, max, defaultValue, width, height,
                                   widthProperty, heightProperty)
    {
    }
};

} // namespace Kst

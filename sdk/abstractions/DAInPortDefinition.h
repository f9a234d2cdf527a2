#pragma once

#include "abstractions/DAParameterDefinition.h"

#include <type_traits>

namespace Kst {

// The input port of a device-abstraction type: a text parameter flagged as
// the DA's default input end for layout wiring.
template <typename T>
class DAInPortDefinition : public DAParameterDefinition<T>
{
    static_assert(std::is_same_v<T, OxaString>, "ports are text parameters");

public:
    DAInPortDefinition(ULong id, const OxaString& name, ULong flags, ULong connectionType, const T& min, const T& max,
                       const T& defaultValue, ULong width, ULong height, const OxaString& widthProperty,
                       const OxaString& heightProperty)
        : DAParameterDefinition<T>(id, name, flags | 0x10, connectionType, min, max, defaultValue, width, height,
                                   widthProperty, heightProperty)
    {
    }
    ~DAInPortDefinition() override = default;
};

} // namespace Kst

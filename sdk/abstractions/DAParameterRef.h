#pragma once

#include "abstractions/DAParameterIndex.h"
#include "values/OxaType.h"

namespace Kst {

// One element of one parameter of one device abstraction of an object.
class DAParameterRef
{
public:
    DAParameterRef()
        : daId(0)
        , parameterId(0)
    {
    }
    DAParameterRef(ULong daId, ULong parameterId, const DAParameterIndex& index)
        : daId(daId)
        , parameterId(parameterId)
        , index(index)
    {
    }
    DAParameterRef(const DAParameterRef&) = default;
    DAParameterRef& operator=(const DAParameterRef&) = default;

    ULong daId;
    ULong parameterId;
    DAParameterIndex index;

    // DA id, parameter id, then the index's x and y.
    bool operator<(const DAParameterRef& other) const
    {
        if (daId != other.daId)
            return daId < other.daId;
        if (parameterId != other.parameterId)
            return parameterId < other.parameterId;
        if (index.x != other.index.x)
            return index.x < other.index.x;
        return index.y < other.index.y;
    }
};

} // namespace Kst

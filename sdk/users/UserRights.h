#pragma once

#include "values/OxaType.h"
#include "values/StateVariableValue.h"

#include <map>

namespace Kst {

class OxaStream;

// The rights of one user on one object: rights on the object itself and,
// per SV (named by id or by name), rights on that SV.
class UserRights
{
public:
    typedef std::map<StateVariableValue, ULong> SvRightsMap;

    UserRights() = default;
    explicit UserRights(ULong rights)
        : objectRights(rights)
    {
    }

    // Reading empties the SV rights first; a key read twice keeps its last rights.
    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

    bool operator==(const UserRights& other) const
    {
        return objectRights == other.objectRights && svRights == other.svRights;
    }
    bool operator!=(const UserRights& other) const { return !(*this == other); }

    ULong objectRights = 0;
    SvRightsMap svRights;
};

OxaStream& operator<<(OxaStream& stream, const UserRights& rights);
OxaStream& operator>>(OxaStream& stream, UserRights& rights);

} // namespace Kst

#pragma once

#include "users/AccessKey.h"
#include "values/OxaType.h"

#include <map>
#include <vector>

namespace Kst {

class OxaStream;

// Rights of users on one object and on its state variables. Rights are bit sets;
// SV rights add to the object rights and never take any away.
class AccessTable
{
public:
    static constexpr ULong SeeObject = 0x1;
    static constexpr ULong ChangeAttributes = 0x2;
    static constexpr ULong ReadSv = 0x10000;
    static constexpr ULong WriteSv = 0x20000;

    // User 0 has no rights, user 1 every right.
    AccessTable();

    ULong getObjectRights(UWord userId, ULong mask) const;
    ULong getSvRights(UWord userId, UWord svId, ULong mask) const;
    void setObjectRights(UWord userId, ULong rights);
    void setSvRights(UWord userId, UWord svId, ULong rights);
    void modifyObjectRights(UWord userId, ULong add, ULong remove);
    void modifySvRights(UWord userId, UWord svId, ULong add, ULong remove);
    void removeUser(UWord userId);

    void write(OxaStream& stream) const;
    // Replaces both parts with the record read.
    void read(OxaStream& stream);

    const std::vector<ULong>& getObjectRightsList() const { return m_objectRights; }
    const std::map<AccessKey, ULong>& getSvRightsMap() const { return m_svRights; }

private:
    void growTo(UWord userId);

    std::vector<ULong> m_objectRights;
    std::map<AccessKey, ULong> m_svRights;
};

} // namespace Kst

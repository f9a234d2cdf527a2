/*
 * Streams the object rights, then a count, then each SV key with its rights. write and read must
 * keep the same sequence, since nothing in the stream marks the fields.
 */
#include "users/UserRights.h"

#include "values/OxaStream.h"

namespace Kst {

void UserRights::write(OxaStream& stream) const
{
    stream.writeULong(objectRights);
    stream.writeULong(static_cast<ULong>(svRights.size()));
    for (const auto& entry : svRights) {
        entry.first.write(stream);
        stream.writeULong(entry.second);
    }
}

void UserRights::read(OxaStream& stream)
{
    // Fields are replaced as they arrive, so an exception midway leaves the new object rights with
    // only part of the SV rights.
    objectRights = stream.readULong();
    svRights.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        StateVariableValue key(UWord(0));
        key.read(stream);
        svRights[key] = stream.readULong();
    }
}

OxaStream& operator<<(OxaStream& stream, const UserRights& rights)
{
    rights.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, UserRights& rights)
{
    rights.read(stream);
    return stream;
}

} // namespace Kst

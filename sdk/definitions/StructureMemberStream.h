#pragma once

namespace Kst {

class OxaStream;
class StructureMember;

// A member with its type tag (ULong); typed members add their value type.
void writeStructureMember(OxaStream& stream, const StructureMember& member);
// A new member owned by the caller; OxaStreamReadException for a type code
// that names no member.
StructureMember* readStructureMember(OxaStream& stream);

} // namespace Kst

#pragma once

#include <memory>

namespace Kst {

class OxaStream;
class StructureMember;

// A member with its type tag (ULong); typed members add their value type.
void writeStructureMember(OxaStream& stream, const StructureMember& member);
// A new member; OxaStreamReadException for a type code
// that names no member.
std::unique_ptr<StructureMember> readStructureMember(OxaStream& stream);

} // namespace Kst

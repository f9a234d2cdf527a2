#include "definitions/StructureMemberStream.h"

#include "definitions/EnumDefinition.h"
#include "definitions/IfDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/SVDefinition.h"
#include "objects/OxaStreamReadException.h"
#include "values/OxaStream.h"

#include <memory>

namespace Kst {

void writeStructureMember(OxaStream& stream, const StructureMember& member)
{
    const int type = member.getType();
    stream.writeULong(static_cast<ULong>(type));
    if (type == MemberType::SVDefinition)
        writeSVDefinition(stream, static_cast<const SVDefinitionBase&>(member));
    else if (type >= MemberType::Structure && type <= MemberType::PropertyInstance)
        member.write(stream);
}

StructureMember* readStructureMember(OxaStream& stream)
{
    const ULong type = stream.readULong();
    if (type == MemberType::SVDefinition)
        return readSVDefinition(stream);
    std::unique_ptr<StructureMember> member;
    switch (type) {
    case MemberType::Group:
        member.reset(new MemberGroup());
        break;
    case MemberType::If:
        member.reset(new IfDefinition());
        break;
    case MemberType::ObjectDefinition:
        member.reset(new OxaObjectDefinition());
        break;
    case MemberType::Enum:
        member.reset(new EnumDefinition());
        break;
    default:
        throw OxaStreamReadException();
    }
    member->read(stream);
    return member.release();
}

} // namespace Kst

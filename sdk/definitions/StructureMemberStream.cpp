#include "definitions/StructureMemberStream.h"

#include "base/Exceptions.h"
#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "definitions/AttributeDefinitionBase.h"
#include "definitions/AttributeValueDefinition.h"
#include "definitions/BindingDefinition.h"
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/DAReferenceDefinition.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/IfDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/MemberType.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/PropertyInstanceDefinition.h"
#include "definitions/SVDefinition.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"
#include "values/OxaStream.h"

#include <memory>

namespace Kst {

void writeStructureMember(OxaStream& stream, const StructureMember& member)
{
    const int type = member.getType();
    stream.writeULong(static_cast<ULong>(type));
    if (type == MemberType::SVDefinition)
        writeSVDefinition(stream, static_cast<const SVDefinitionBase&>(member));
    else if (type == MemberType::AttributeDefinition)
        writeAttributeDefinition(stream, static_cast<const AttributeDefinitionBase&>(member));
    else if (type == MemberType::DAParameterValue)
        writeDAParameterValueDefinition(stream, static_cast<const DAParameterValueDefinitionBase&>(member));
    else if (type == MemberType::PropertyInstance)
        writePropertyInstanceDefinition(stream, static_cast<const PropertyInstanceDefinitionBase&>(member));
    else if (type >= MemberType::Structure && type <= MemberType::PropertyInstance)
        member.write(stream);
}

StructureMember* readStructureMember(OxaStream& stream)
{
    // Members of a record open around the one being read, on this thread.
    static thread_local int depth = 0;
    const NestingGuard nesting(depth, ReaderLimits::MaxNesting, "Structure members");
    const ULong type = stream.readULong();
    if (type == MemberType::SVDefinition)
        return readSVDefinition(stream);
    if (type == MemberType::AttributeDefinition)
        return readAttributeDefinition(stream);
    if (type == MemberType::DAParameterValue)
        return readDAParameterValueDefinition(stream);
    if (type == MemberType::PropertyInstance)
        return readPropertyInstanceDefinition(stream);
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
    case MemberType::DeviceAbstraction:
        member.reset(new DeviceAbstractionDefinition());
        break;
    case MemberType::DAReference:
        member.reset(new DAReferenceDefinition());
        break;
    case MemberType::Binding:
        member.reset(new BindingDefinition());
        break;
    case MemberType::Input:
        member.reset(new InputDefinition());
        break;
    case MemberType::Output:
        member.reset(new OutputDefinition());
        break;
    case MemberType::Layout:
        member.reset(new LayoutDefinition());
        break;
    case MemberType::FromInput:
        member.reset(new FromInputDefinition());
        break;
    case MemberType::ToOutput:
        member.reset(new ToOutputDefinition());
        break;
    case MemberType::LayoutDA:
        member.reset(new LayoutDADefinition());
        break;
    case MemberType::ToDA:
        member.reset(new ToDADefinition());
        break;
    case MemberType::FromDA:
        member.reset(new FromDADefinition());
        break;
    case MemberType::AttributeValue:
        member.reset(new AttributeValueDefinition());
        break;
    default:
        throw OxaStreamReadException();
    }
    member->read(stream);
    return member.release();
}

} // namespace Kst

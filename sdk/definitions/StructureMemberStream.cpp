/*
 * Saves and restores a definition member behind a leading type code, which decides the class to
 * build on reading. StructureMember::writeBase and readBase call back into this pair for each
 * child, so a member that uses them carries its whole subtree along. Four kinds go through
 * functions of their own; the rest are default-constructed here and then filled by their virtual
 * read. A kind added to one direction needs its counterpart in the other.
 */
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
    // The code goes out ahead of the body because the reader has to know the class before it can
    // interpret what follows.
    const int type = member.getType();
    stream.writeULong(static_cast<ULong>(type));
    // The casts are unchecked, so getType must agree with the object's real class. The four
    // special kinds are tested first because they also lie within the range of the last branch,
    // which would otherwise send them through plain write. A code outside that range is written
    // without a body.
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

std::unique_ptr<StructureMember> readStructureMember(OxaStream& stream)
{
    // Members of a record open around the one being read, on this thread.
    static thread_local int depth = 0;
    // Reading recurses through readBase, so nesting in the stream becomes depth on the call stack.
    // The limit keeps deeply nested data from exhausting it.
    const NestingGuard nesting(depth, ReaderLimits::MaxNesting, "Structure members");
    const ULong type = stream.readULong();
    // These four functions return a finished member, so they leave before the common read at the
    // end, which would otherwise consume further data.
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
        member = std::make_unique<MemberGroup>();
        break;
    case MemberType::If:
        member = std::make_unique<IfDefinition>();
        break;
    case MemberType::ObjectDefinition:
        member = std::make_unique<OxaObjectDefinition>();
        break;
    case MemberType::Enum:
        member = std::make_unique<EnumDefinition>();
        break;
    case MemberType::DeviceAbstraction:
        member = std::make_unique<DeviceAbstractionDefinition>();
        break;
    case MemberType::DAReference:
        member = std::make_unique<DAReferenceDefinition>();
        break;
    case MemberType::Binding:
        member = std::make_unique<BindingDefinition>();
        break;
    case MemberType::Input:
        member = std::make_unique<InputDefinition>();
        break;
    case MemberType::Output:
        member = std::make_unique<OutputDefinition>();
        break;
    case MemberType::Layout:
        member = std::make_unique<LayoutDefinition>();
        break;
    case MemberType::FromInput:
        member = std::make_unique<FromInputDefinition>();
        break;
    case MemberType::ToOutput:
        member = std::make_unique<ToOutputDefinition>();
        break;
    case MemberType::LayoutDA:
        member = std::make_unique<LayoutDADefinition>();
        break;
    case MemberType::ToDA:
        member = std::make_unique<ToDADefinition>();
        break;
    case MemberType::FromDA:
        member = std::make_unique<FromDADefinition>();
        break;
    case MemberType::AttributeValue:
        member = std::make_unique<AttributeValueDefinition>();
        break;
    default:
        // No length is stored with a member, so the body of an unknown kind could not be skipped
        // to reach the next one.
        throw OxaStreamReadException();
    }
    // If read throws, the unique_ptr frees the partly filled member.
    member->read(stream);
    return member;
}

} // namespace Kst

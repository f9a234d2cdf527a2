/*
 * Opens a layout on the object structure, expands the children into it and closes it again. The
 * children add their elements in between, so their order becomes the order of the chain. A false
 * condition skips the whole layout, including both calls.
 */
#include "definitions/LayoutDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

LayoutDefinition::LayoutDefinition() = default;

LayoutDefinition::LayoutDefinition(ULong layoutType)
    : m_layoutType(layoutType)
{
}

LayoutDefinition::~LayoutDefinition() = default;

void LayoutDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    structure.createLayout(true, *this);
    // Naming changes made by the children stay in this copy.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createLayout(false, *this);
}

int LayoutDefinition::getType() const
{
    return MemberType::Layout;
}

void LayoutDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeULong(m_layoutType);
}

void LayoutDefinition::read(OxaStream& stream)
{
    readBase(stream);
    m_layoutType = stream.readULong();
}

OxaString LayoutDefinition::getTypeName(ULong layoutType)
{
    switch (layoutType) {
    case SinglePath:
        return "Single Path";
    case Auto:
        return "Auto";
    // The type is taken from the stream unchecked, so other numbers can arrive here.
    default:
        return "Unknown";
    }
}

} // namespace Kst

/*
 * Expands a layout element into a link to a device abstraction parameter, and describes and
 * streams that element. The inherited expand works out the target name and index, and its result
 * decides whether the structure is told at all.
 */
#include "definitions/ToDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

ToDADefinition::ToDADefinition() = default;

ToDADefinition::ToDADefinition(const OxaString& daName, const OxaString& inPort, ULong inPortOffset,
                               const OxaString& xScript, const OxaString& yScript)
    : DAElementDefinition(daName, xScript, yScript)
    , m_inPort(inPort)
    , m_inPortOffset(inPortOffset)
{
}

ToDADefinition::~ToDADefinition() = default;

void ToDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    OxaString name;
    DAParameterIndex index;
    // Name and index are meaningful only when expand returns true.
    if (expand(ids, info, evaluate, name, index))
        structure.addToDA(name, *this, index);
}

int ToDADefinition::getType() const
{
    return MemberType::ToDA;
}

OxaString ToDADefinition::describe(const OxaString& text, const DAParameterIndex& index) const
{
    const std::string x = std::to_string(index.x);
    const std::string y = std::to_string(index.y);
    // Text "Gain", port "In" and index 2, 0 give "To DA : Gain(In[2, 0])".
    return "To DA : " + text + "(" + m_inPort + "[" + x + ", " + y + "])";
}

// Port and offset sit between the inherited head and scripts; read has to keep the same order.
void ToDADefinition::write(OxaStream& stream) const
{
    writeHead(stream);
    stream.writeString(m_inPort);
    stream.writeULong(m_inPortOffset);
    writeScripts(stream);
}

void ToDADefinition::read(OxaStream& stream)
{
    readHead(stream);
    stream.readString(m_inPort);
    m_inPortOffset = stream.readULong();
    readScripts(stream);
}

} // namespace Kst

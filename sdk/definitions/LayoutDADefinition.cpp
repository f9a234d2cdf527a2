/*
 * Adds a device abstraction that a layout chain passes through to the object structure. The
 * inherited expand() yields the name and one parameter index, which describe() shows for both the
 * in and the out port. Stream data holds the ports and offsets between the inherited head and the
 * index scripts.
 */
#include "definitions/LayoutDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

LayoutDADefinition::LayoutDADefinition() = default;

LayoutDADefinition::LayoutDADefinition(const OxaString& daName, const OxaString& inPort, const OxaString& outPort,
                                       ULong inPortOffset, ULong outPortOffset, const OxaString& xScript,
                                       const OxaString& yScript)
    : DAElementDefinition(daName, xScript, yScript)
    , m_inPort(inPort)
    , m_outPort(outPort)
    , m_inPortOffset(inPortOffset)
    , m_outPortOffset(outPortOffset)
{
}

LayoutDADefinition::~LayoutDADefinition() = default;

void LayoutDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    OxaString name;
    DAParameterIndex index;
    // A false result from expand() means no element is added, and the name and index go unused.
    if (expand(ids, info, evaluate, name, index))
        structure.addLayoutDA(name, *this, index);
}

int LayoutDADefinition::getType() const
{
    return MemberType::LayoutDA;
}

OxaString LayoutDADefinition::describe(const OxaString& text, const DAParameterIndex& index) const
{
    const std::string x = std::to_string(index.x);
    const std::string y = std::to_string(index.y);
    // Text "Eq", ports "In" and "Out" and index 1,0 give "Via DA : Eq(In[1, 0]Out[1, 0])".
    return "Via DA : " + text + "(" + m_inPort + "[" + x + ", " + y + "]" + m_outPort + "[" + x + ", " + y + "])";
}

void LayoutDADefinition::write(OxaStream& stream) const
{
    writeHead(stream);
    // Both names come first, then both offsets. Each pair has one type, so swapping two of them
    // here but not in read() would exchange their values without an error.
    stream.writeString(m_inPort);
    stream.writeString(m_outPort);
    stream.writeULong(m_inPortOffset);
    stream.writeULong(m_outPortOffset);
    writeScripts(stream);
}

void LayoutDADefinition::read(OxaStream& stream)
{
    readHead(stream);
    stream.readString(m_inPort);
    stream.readString(m_outPort);
    m_inPortOffset = stream.readULong();
    m_outPortOffset = stream.readULong();
    readScripts(stream);
}

} // namespace Kst

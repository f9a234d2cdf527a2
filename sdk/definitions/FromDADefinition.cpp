/*
 * Turns a reference to a device abstraction parameter into a from-DA element of the object
 * structure. The inherited expand() supplies the resolved name and the parameter index, and the
 * element is added only if it succeeds. Stream data nests the port fields between the inherited
 * head and the index scripts.
 */
#include "definitions/FromDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

FromDADefinition::FromDADefinition() = default;

FromDADefinition::FromDADefinition(const OxaString& daName, const OxaString& outPort, ULong outPortOffset,
                                   const OxaString& xScript, const OxaString& yScript)
    : DAElementDefinition(daName, xScript, yScript)
    , m_outPort(outPort)
    , m_outPortOffset(outPortOffset)
{
}

FromDADefinition::~FromDADefinition() = default;

void FromDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    OxaString name;
    DAParameterIndex index;
    // When expand() returns false, name and index are dropped and the chain gets no element.
    if (expand(ids, info, evaluate, name, index))
        structure.addFromDA(name, *this, index);
}

int FromDADefinition::getType() const
{
    return MemberType::FromDA;
}

OxaString FromDADefinition::describe(const OxaString& text, const DAParameterIndex& index) const
{
    const std::string x = std::to_string(index.x);
    const std::string y = std::to_string(index.y);
    // Text "Gain", port "Out" and index 2,0 give "From DA : Gain(Out[2,0])".
    return "From DA : " + text + "(" + m_outPort + "[" + x + "," + y + "])";
}

void FromDADefinition::write(OxaStream& stream) const
{
    writeHead(stream);
    // The port and offset must stay between head and scripts, as read() expects them there.
    stream.writeString(m_outPort);
    stream.writeULong(m_outPortOffset);
    writeScripts(stream);
}

void FromDADefinition::read(OxaStream& stream)
{
    readHead(stream);
    stream.readString(m_outPort);
    m_outPortOffset = stream.readULong();
    readScripts(stream);
}

} // namespace Kst

#include "definitions/LayoutDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/LayoutIndex.h"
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
    : m_daName(daName)
    , m_inPort(inPort)
    , m_outPort(outPort)
    , m_inPortOffset(inPortOffset)
    , m_outPortOffset(outPortOffset)
    , m_xScript(xScript)
    , m_yScript(yScript)
{
}

LayoutDADefinition::~LayoutDADefinition() = default;

void LayoutDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_daName);
    auto script = [this](const OxaString& expression) { return evaluateNumber(expression, 0.0); };
    const DAParameterIndex index(layoutIndexComponent(ids.indexX, m_xScript, script),
                                 layoutIndexComponent(ids.indexY, m_yScript, script));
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
    return "Via DA : " + text + "(" + m_inPort + "[" + x + ", " + y + "]" + m_outPort + "[" + x + ", " + y + "])";
}

void LayoutDADefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_daName);
    stream.writeString(m_inPort);
    stream.writeString(m_outPort);
    stream.writeULong(m_inPortOffset);
    stream.writeULong(m_outPortOffset);
    stream.writeString(m_xScript);
    stream.writeString(m_yScript);
}

void LayoutDADefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_daName);
    stream.readString(m_inPort);
    stream.readString(m_outPort);
    m_inPortOffset = stream.readULong();
    m_outPortOffset = stream.readULong();
    m_xScript.clear();
    m_yScript.clear();
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 10) {
        stream.readString(m_xScript);
        stream.readString(m_yScript);
    }
}

} // namespace Kst

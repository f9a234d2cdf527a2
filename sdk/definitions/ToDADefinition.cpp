#include "definitions/ToDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/LayoutIndex.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

ToDADefinition::ToDADefinition() = default;

ToDADefinition::ToDADefinition(const OxaString& daName, const OxaString& inPort, ULong inPortOffset,
                               const OxaString& xScript, const OxaString& yScript)
    : m_daName(daName)
    , m_inPort(inPort)
    , m_inPortOffset(inPortOffset)
    , m_xScript(xScript)
    , m_yScript(yScript)
{
}

ToDADefinition::~ToDADefinition() = default;

void ToDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_daName);
    auto script = [this](const OxaString& expression) { return evaluateNumber(expression, 0.0); };
    const DAParameterIndex index(layoutIndexComponent(ids.indexX, m_xScript, script),
                                 layoutIndexComponent(ids.indexY, m_yScript, script));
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
    return "To DA : " + text + "(" + m_inPort + "[" + x + ", " + y + "])";
}

void ToDADefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_daName);
    stream.writeString(m_inPort);
    stream.writeULong(m_inPortOffset);
    stream.writeString(m_xScript);
    stream.writeString(m_yScript);
}

void ToDADefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_daName);
    stream.readString(m_inPort);
    m_inPortOffset = stream.readULong();
    m_xScript.clear();
    m_yScript.clear();
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 10) {
        stream.readString(m_xScript);
        stream.readString(m_yScript);
    }
}

} // namespace Kst

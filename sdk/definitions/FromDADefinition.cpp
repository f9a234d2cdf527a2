#include "definitions/FromDADefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/LayoutIndex.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <string>

namespace Kst {

FromDADefinition::FromDADefinition() = default;

FromDADefinition::FromDADefinition(const OxaString& daName, const OxaString& outPort, ULong outPortOffset,
                                   const OxaString& xScript, const OxaString& yScript)
    : m_daName(daName)
    , m_outPort(outPort)
    , m_outPortOffset(outPortOffset)
    , m_xScript(xScript)
    , m_yScript(yScript)
{
}

FromDADefinition::~FromDADefinition() = default;

void FromDADefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString name;
    info.resolveReference(name, m_daName);
    auto script = [this](const OxaString& expression) { return evaluateNumber(expression, 0.0); };
    const DAParameterIndex index(layoutIndexComponent(ids.indexX, m_xScript, script),
                                 layoutIndexComponent(ids.indexY, m_yScript, script));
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
    return "From DA : " + text + "(" + m_outPort + "[" + x + "," + y + "])";
}

void FromDADefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_daName);
    stream.writeString(m_outPort);
    stream.writeULong(m_outPortOffset);
    stream.writeString(m_xScript);
    stream.writeString(m_yScript);
}

void FromDADefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_daName);
    stream.readString(m_outPort);
    m_outPortOffset = stream.readULong();
    m_xScript.clear();
    m_yScript.clear();
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 10) {
        stream.readString(m_xScript);
        stream.readString(m_yScript);
    }
}

} // namespace Kst

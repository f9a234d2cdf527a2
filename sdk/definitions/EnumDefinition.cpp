/*
 * Adds one enum text to the object structure while a class is expanded. The condition is tested
 * first, then the text goes in either as it stands or as the result of evaluating it as an
 * expression. The ids and naming levels passed in play no part.
 */
#include "definitions/EnumDefinition.h"

#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

EnumDefinition::EnumDefinition() = default;

EnumDefinition::EnumDefinition(const OxaString& text, bool script)
    : m_text(text)
    , m_script(script)
{
}

EnumDefinition::~EnumDefinition() = default;

void EnumDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo&, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    if (!m_script) {
        structure.addEnumItem(m_text, *this);
        return;
    }
    // An expression without a usable value still takes its place in the list.
    OxaString result;
    // Result starts out empty, so the list position is kept and later items do not move up.
    evaluateText(m_text, result);
    structure.addEnumItem(result, *this);
}

int EnumDefinition::getType() const
{
    return MemberType::Enum;
}

void EnumDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_text);
    stream.writeUByte(m_script ? 1 : 0);
}

void EnumDefinition::read(OxaStream& stream)
{
    // Fields must be read in the order write() puts them out.
    readBase(stream);
    stream.readString(m_text);
    m_script = stream.readUByte() != 0;
}

} // namespace Kst

/*
 * Runs an attribute's expression and hands the result to the structure as a number or a text. The
 * evaluator's return value singles out numbers, and a marker placed in the text buffer beforehand
 * separates real text from a failed run. instantiate then sets the attribute or reports the
 * script.
 */
#include "definitions/AttributeValueDefinition.h"

#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "scripting/ScriptManager.h"
#include "values/OxaStream.h"

namespace Kst {

AttributeValueDefinition::AttributeValueDefinition() = default;

AttributeValueDefinition::AttributeValueDefinition(const OxaString& name, const OxaString& script)
    : m_name(name)
    , m_script(script)
{
}

AttributeValueDefinition::~AttributeValueDefinition() = default;

// Writes number only for Number and text only for Text, so a caller has to look at the result
// before using either.
AttributeValueDefinition::Result AttributeValueDefinition::evaluate(double& number, OxaString& text)
{
    // A marker no expression yields tells a failed run from a text result.
    static const OxaString untouched("\x01\x02untouched\x02\x01");
    OxaString result(untouched);
    double value = 0.0;
    if (ScriptManager::getInstance().evaluateNumberOrText(m_script, this, result, value)) {
        number = value;
        return Result::Number;
    }
    // The evaluator left the buffer alone. An empty text written by the script differs from the
    // marker and still counts as Text.
    if (result == untouched)
        return Result::Failed;
    text = result;
    return Result::Text;
}

void AttributeValueDefinition::instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo&, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    double number = 0.0;
    OxaString text;
    switch (this->evaluate(number, text)) {
    case Result::Number:
        structure.setAttributeValueNumber(number, *this);
        break;
    case Result::Text:
        structure.setAttributeValueText(text, *this);
        break;
    case Result::Failed:
        reportScriptFailure(m_script);
        break;
    }
}

int AttributeValueDefinition::getType() const
{
    return MemberType::AttributeValue;
}

void AttributeValueDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_name);
    stream.writeString(m_script);
}

void AttributeValueDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_name);
    stream.readString(m_script);
}

} // namespace Kst

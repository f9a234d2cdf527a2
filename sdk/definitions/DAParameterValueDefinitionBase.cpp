/*
 * Applies a configured value to one parameter element of a device abstraction. Expansion resolves
 * the name and index, finds the abstraction on the owning object and passes this definition to the
 * structure; a failure there becomes an output message. The typed subclass supplies apply, which
 * turns to applyScriptValue when a script is present. Stream fields are split in two because the
 * subclass writes its typed value between them.
 */
#include "definitions/DAParameterValueDefinitionBase.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObject.h"
#include "scripting/ScriptManager.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaStream.h"

#include <sstream>

namespace Kst {

DAParameterValueDefinitionBase::DAParameterValueDefinitionBase() = default;

DAParameterValueDefinitionBase::DAParameterValueDefinitionBase(const OxaString& daName, const OxaString& parameterName,
                                                               const DAParameterIndex& index)
    : m_daName(daName)
    , m_parameterName(parameterName)
    , m_index(index)
{
}

// Sets the flag even for an empty script text, so the flag, not the text, decides whether the
// script or the fixed value is used.
DAParameterValueDefinitionBase::DAParameterValueDefinitionBase(const OxaString& daName, const OxaString& parameterName,
                                                               const DAParameterIndex& index,
                                                               const OxaString& valueScript)
    : m_daName(daName)
    , m_parameterName(parameterName)
    , m_index(index)
    , m_hasScript(true)
    , m_valueScript(valueScript)
{
}

DAParameterValueDefinitionBase::~DAParameterValueDefinitionBase() = default;

int DAParameterValueDefinitionBase::getType() const
{
    return MemberType::DAParameterValue;
}

void DAParameterValueDefinitionBase::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info,
                                                 bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString daName;
    info.resolveReference(daName, m_daName);
    // Offsets add to the inherited index: ids.indexX 4 and m_index.x 1 address element 5.
    const DAParameterIndex index(ULong(ids.indexX) + m_index.x, ULong(ids.indexY) + m_index.y);
    OxaObject* object = structure.getOwner();
    try {
        // The lookup sits inside the try together with the setting, so an unknown abstraction is
        // reported in the same way as a rejected value.
        const ULong daId = object->getDAId(daName);
        structure.setDAParameterValue(static_cast<int>(daId), index, *this);
    } catch (const KstException& failure) {
        // A missing DA or parameter, a bad index or type: the value is left
        // out, but a class file that sets nothing should not go unnoticed.
        std::ostringstream text;
        // For daName Motor, parameter Speed and index (1, 0) the text starts "Parameter value not
        // applied: Motor.Speed[1, 0]: ", followed by the exception's own words.
        text << "Parameter value not applied: " << daName << '.' << m_parameterName << '[' << index.x << ", " << index.y
             << "]: " << failure.what();
        if (!getLocation().empty())
            text << ' ' << getLocation();
        objectOutput(ObjectOutputHandler::XMLCategory, 0, text.str());
    }
}

void DAParameterValueDefinitionBase::applyScriptValue(DeviceAbstraction& da, ULong parameterId,
                                                      const DAParameterIndex& index)
{
    if (!m_hasScript)
        return;
    OxaString text;
    double number = 0.0;
    // The return value selects the setter: true means number holds the result, false passes on
    // text.
    if (ScriptManager::getInstance().evaluateNumberOrText(m_valueScript, this, text, number))
        da.setParameterDouble(parameterId, number, index);
    else
        da.setParameterString(parameterId, text, index);
}

void DAParameterValueDefinitionBase::writeFieldsBeforeValue(OxaStream& stream) const
{
    stream.writeString(m_daName);
    stream.writeString(m_parameterName);
    m_index.write(stream);
}

void DAParameterValueDefinitionBase::readFieldsBeforeValue(OxaStream& stream)
{
    // Must read in the order writeFieldsBeforeValue uses, and stop right before the typed value,
    // which the subclass reads next.
    stream.readString(m_daName);
    stream.readString(m_parameterName);
    m_index.read(stream);
}

void DAParameterValueDefinitionBase::writeFieldsAfterValue(OxaStream& stream) const
{
    // Flag and text are both written even without a script, which keeps the layout the same for
    // either kind of definition.
    stream.writeUByte(m_hasScript ? 1 : 0);
    stream.writeString(m_valueScript);
}

void DAParameterValueDefinitionBase::readFieldsAfterValue(OxaStream& stream)
{
    m_hasScript = stream.readUByte() != 0;
    stream.readString(m_valueScript);
}

} // namespace Kst

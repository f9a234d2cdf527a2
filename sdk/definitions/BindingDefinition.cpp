/*
 * Turns a binding definition into a binding between a state variable and a parameter element of a
 * device abstraction. Names are resolved through the enclosing groups first, then looked up as IDs
 * on the owning object, and the IDs go to the structure together with the combined index. Both
 * lookups must come before createBinding, which takes IDs and not names.
 */
#include "definitions/BindingDefinition.h"

#include "addresses/InternalAddress.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObject.h"
#include "values/OxaStream.h"

namespace Kst {

BindingDefinition::BindingDefinition() = default;

BindingDefinition::BindingDefinition(const OxaString& svName, const OxaString& daName, const OxaString& parameterName,
                                     bool rawCopy, bool onChange, const DAParameterIndex& index,
                                     const OxaString& script)
    : m_svName(svName)
    , m_daName(daName)
    , m_parameterName(parameterName)
    , m_rawCopy(rawCopy)
    , m_onChange(onChange)
    , m_index(index)
    , m_script(script)
{
}

BindingDefinition::~BindingDefinition() = default;

void BindingDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    OxaString svName;
    OxaString daName;
    // Resolved into locals, so the stored names stay as written and the same definition can be
    // expanded again under other groups.
    info.resolveReference(svName, m_svName);
    info.resolveReference(daName, m_daName);
    OxaObject* object = structure.getOwner();
    const UWord svId = object->getSvId(svName, InternalAddress(), true);
    const ULong daId = object->getDAId(daName);
    // The definition's index is an offset from the inherited one: indexX 2 with m_index.x 3 gives
    // 5.
    const DAParameterIndex index(ULong(ids.indexX) + m_index.x, ULong(ids.indexY) + m_index.y);
    structure.createBinding(svId, static_cast<int>(daId), index, *this);
}

int BindingDefinition::getType() const
{
    return MemberType::Binding;
}

void BindingDefinition::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_svName);
    stream.writeString(m_daName);
    stream.writeString(m_parameterName);
    stream.writeUByte(m_rawCopy ? 1 : 0);
    stream.writeUByte(m_onChange ? 1 : 0);
    m_index.write(stream);
    stream.writeString(m_script);
}

void BindingDefinition::read(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_svName);
    stream.readString(m_daName);
    stream.readString(m_parameterName);
    // Any nonzero byte reads as true, though write produces just 0 or 1.
    m_rawCopy = stream.readUByte() != 0;
    m_onChange = stream.readUByte() != 0;
    m_index.read(stream);
    stream.readString(m_script);
}

} // namespace Kst

/*
 * Holds the untyped part of a property definition and moves it to and from a stream, leaving the
 * typed value to the derived class.
 */
#include "definitions/PropertyInstanceDefinitionBase.h"

#include "definitions/MemberType.h"
#include "values/OxaStream.h"

namespace Kst {

PropertyInstanceDefinitionBase::PropertyInstanceDefinitionBase() = default;

PropertyInstanceDefinitionBase::PropertyInstanceDefinitionBase(const OxaString& name, bool hasScript,
                                                               const OxaString& script)
    : m_name(name)
    , m_hasScript(hasScript)
    , m_script(script)
{
}

PropertyInstanceDefinitionBase::~PropertyInstanceDefinitionBase() = default;

int PropertyInstanceDefinitionBase::getType() const
{
    return MemberType::PropertyInstance;
}

// readFields takes the fields in this same order. The script is written even when the flag is 0,
// so the layout has no optional part.
void PropertyInstanceDefinitionBase::writeFields(OxaStream& stream) const
{
    stream.writeString(m_name);
    stream.writeUByte(m_hasScript ? 1 : 0);
    stream.writeString(m_script);
}

void PropertyInstanceDefinitionBase::readFields(OxaStream& stream)
{
    stream.readString(m_name);
    // Any nonzero byte counts as true.
    m_hasScript = stream.readUByte() != 0;
    stream.readString(m_script);
}

} // namespace Kst

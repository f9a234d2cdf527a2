/*
 * Holds the id, name and enum texts behind the typed attributes and streams an attribute with its
 * type in front. The enum list is replaced as a whole and read by position.
 */
#include "statevars/AttributeBase.h"

#include "values/OxaStream.h"

namespace Kst {

AttributeBase::AttributeBase(UWord attributeId, const OxaString& name)
    : m_id(attributeId)
    , m_name(name)
{
}

AttributeBase::~AttributeBase() = default;

OxaString AttributeBase::getName() const
{
    return m_name;
}

void AttributeBase::setEnumList(const std::vector<OxaString>& texts)
{
    m_enumTexts = texts;
}

ULong AttributeBase::getEnumCount() const
{
    return static_cast<ULong>(m_enumTexts.size());
}

OxaString AttributeBase::getEnumString(ULong index) const
{
    return index < m_enumTexts.size() ? m_enumTexts[index] : OxaString();
}

UWord AttributeBase::getId() const
{
    return m_id;
}

OxaStream& operator<<(OxaStream& stream, const AttributeBase& attribute)
{
    // The type code must precede the record that the virtual write() produces; swapping them
    // changes the stream layout.
    stream.writeUByte(static_cast<UByte>(attribute.getType()));
    attribute.write(stream);
    return stream;
}

} // namespace Kst

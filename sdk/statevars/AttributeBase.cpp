#include "statevars/AttributeBase.h"

namespace Kst {

AttributeBase::AttributeBase(UWord attributeId, const OxaString& name)
    : m_id(attributeId)
    , m_name(name)
{
}

AttributeBase::~AttributeBase() = default;

OxaString AttributeBase::getName()
{
    return m_name;
}

void AttributeBase::setEnumList(const std::vector<OxaString>& texts)
{
    m_enumTexts = texts;
}

ULong AttributeBase::getEnumCount()
{
    return static_cast<ULong>(m_enumTexts.size());
}

OxaString AttributeBase::getEnumString(ULong index)
{
    return index < m_enumTexts.size() ? m_enumTexts[index] : OxaString();
}

UWord AttributeBase::getId()
{
    return m_id;
}

} // namespace Kst

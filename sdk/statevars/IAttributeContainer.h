#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// Parse-time holder of one attribute element's values. The parser fills it,
// validates it and only then builds the attribute definition from it.
class IAttributeContainer
{
public:
    IAttributeContainer();
    virtual ~IAttributeContainer();

    // KstException "Attribute ID: <id>, not all resources provided" when the
    // name or the element name is empty.
    virtual void validate() const;

    UWord getId() const { return m_id; }
    void setId(UWord attributeId) { m_id = attributeId; }
    const OxaString& getName() const { return m_name; }
    void setName(const OxaString& name) { m_name = name; }
    const OxaString& getElementName() const { return m_elementName; }
    void setElementName(const OxaString& elementName) { m_elementName = elementName; }

private:
    UWord m_id;
    OxaString m_name;
    OxaString m_elementName;
};

} // namespace Kst

#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <vector>

namespace Kst {

// The untyped part of an attribute: id within its object, name and enum
// texts. The typed attribute supplies the value.
class AttributeBase
{
public:
    AttributeBase(UWord attributeId, const OxaString& name);
    AttributeBase(const AttributeBase&) = delete;
    AttributeBase& operator=(const AttributeBase&) = delete;
    virtual ~AttributeBase();

    virtual OxaType getType() = 0;
    virtual OxaValue getOxaValue() = 0;
    virtual OxaString getName();
    virtual void setEnumList(const std::vector<OxaString>& texts);
    virtual ULong getEnumCount();
    // The empty text for an index outside the list.
    virtual OxaString getEnumString(ULong index);
    virtual UWord getId();

private:
    UWord m_id;
    OxaString m_name;
    std::vector<OxaString> m_enumTexts;
};

} // namespace Kst

#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"

namespace Kst {

// What an attribute keeps of the definition that created it: the running
// index its class structure gave it and the definition's named values.
class IAttributeDefinition
{
public:
    IAttributeDefinition();
    virtual ~IAttributeDefinition();

    virtual int getIndex() const = 0;
    // The definition's named value of that name, else a copy of the default.
    virtual OxaValue getAttributeValue(const OxaString& name, const OxaValue& defaultValue) const = 0;
    // A copy of all the definition's named values.
    virtual PropertyMap getAttributeValues() const = 0;

protected:
    IAttributeDefinition(const IAttributeDefinition&) = default;
    IAttributeDefinition& operator=(const IAttributeDefinition&) = default;
};

} // namespace Kst

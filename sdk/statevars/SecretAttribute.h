#pragma once

#include "statevars/Attribute.h"

namespace Kst {

// A block attribute that holds a secret such as a password. It can be set
// like any attribute, but every outward form (text, tagged value, stream
// record) shows an empty block; only the model's own code reads the value
// through getValue.
class SecretAttribute : public Attribute<OxaBlock>
{
public:
    SecretAttribute(UWord attributeId, const OxaString& name);

    OxaString getValueString() const override;
    OxaString getMinString() const override;
    OxaString getMaxString() const override;
    OxaValue getOxaValue() const override;
    OxaValue getMinOxaValue() const override;
    OxaValue getMaxOxaValue() const override;
    void write(OxaStream& stream) const override;
    void writeValue(OxaStream& stream) const override;
};

} // namespace Kst

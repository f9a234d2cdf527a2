/*
 * Replaces the outward forms of a block attribute with empty texts or empty blocks, whatever is
 * stored. The getters return empties directly, and the two stream writers send empty blocks
 * without reading the stored value.
 */
#include "statevars/SecretAttribute.h"

namespace Kst {

SecretAttribute::SecretAttribute(UWord attributeId, const OxaString& name)
    : Attribute<OxaBlock>(attributeId, name, OxaBlock(), OxaBlock(), OxaBlock(), nullptr)
{
}

OxaString SecretAttribute::getValueString() const
{
    return OxaString();
}

OxaString SecretAttribute::getMinString() const
{
    return OxaString();
}

OxaString SecretAttribute::getMaxString() const
{
    return OxaString();
}

OxaValue SecretAttribute::getOxaValue() const
{
    return OxaValue(OxaBlock());
}

OxaValue SecretAttribute::getMinOxaValue() const
{
    return OxaValue(OxaBlock());
}

OxaValue SecretAttribute::getMaxOxaValue() const
{
    return OxaValue(OxaBlock());
}

void SecretAttribute::write(OxaStream& stream) const
{
    // The record of an empty attribute: stores and presets never carry it.
    Attribute<OxaBlock> shown(getId(), getName(), OxaBlock(), OxaBlock(), OxaBlock(), nullptr);
    // Enum texts and named values are copied, so they do appear in the record. The copy is a plain
    // Attribute, so its write() does not come back to this override.
    shown.setEnumList(getEnumList());
    for (const PropertyMap::value_type& entry : getNamedValues())
        shown.setAttributeValue(entry.first, entry.second);
    shown.write(stream);
}

void SecretAttribute::writeValue(OxaStream& stream) const
{
    OxaValue(OxaBlock()).write(stream);
}

} // namespace Kst

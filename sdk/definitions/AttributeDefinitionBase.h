#pragma once

#include "definitions/DefinitionBase.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <memory>

namespace Kst {

class AttributeBase;
class OxaStream;

// The untyped part of an attribute definition: the ID relative to the
// enclosing groups and the leaf name.
class AttributeDefinitionBase : public DefinitionBase
{
public:
    AttributeDefinitionBase();
    AttributeDefinitionBase(UWord attributeId, const OxaString& name);
    ~AttributeDefinitionBase() override;

    // Creates the attribute (id stepped by the groups, composed name) and
    // hands it the texts of its Enum children.
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;

    // A new attribute starting at the default.
    virtual std::unique_ptr<AttributeBase> createAttribute(UWord attributeId, const OxaString& name) = 0;
    virtual OxaType getValueType() const = 0;

    UWord getId() const { return m_id; }
    OxaString getName() const { return m_name; }

protected:
    void writeIdAndName(OxaStream& stream) const;
    void readIdAndName(OxaStream& stream);

private:
    UWord m_id = 0;
    OxaString m_name;
};

// The stream form of an attribute definition: value type, then the rest.
void writeAttributeDefinition(OxaStream& stream, const AttributeDefinitionBase& definition);
// A new definition; OxaStreamReadException for a value
// type that has no attribute definition.
std::unique_ptr<AttributeDefinitionBase> readAttributeDefinition(OxaStream& stream);

} // namespace Kst

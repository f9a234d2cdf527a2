#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <vector>

namespace Kst {

class IAttributeDefinition;
class OxaStream;

// The untyped part of an attribute: its id within the object, its name and
// its enum texts. The typed attribute supplies the value and its range; the
// attribute itself checks nothing but that range.
class AttributeBase
{
public:
    AttributeBase(UWord attributeId, const OxaString& name);
    virtual ~AttributeBase();

    virtual IAttributeDefinition* getDefinition() const = 0;
    virtual OxaType getType() const = 0;
    virtual double getValueAsDouble() const = 0;
    virtual OxaString getValueString() const = 0;
    virtual OxaValue getOxaValue() const = 0;
    virtual double getMinAsDouble() const = 0;
    virtual double getMaxAsDouble() const = 0;
    virtual OxaString getMinString() const = 0;
    virtual OxaString getMaxString() const = 0;
    virtual OxaValue getMinOxaValue() const = 0;
    virtual OxaValue getMaxOxaValue() const = 0;
    virtual OxaString getName() const;
    virtual void setEnumList(const std::vector<OxaString>& texts);
    virtual ULong getEnumCount() const;
    // The empty text for an index at or beyond the count.
    virtual OxaString getEnumString(ULong index) const;
    virtual UWord getId() const;
    virtual void write(OxaStream& stream) const = 0;
    virtual void read(OxaStream& stream) = 0;
    virtual void writeValue(OxaStream& stream) const = 0;
    virtual void readValue(OxaStream& stream) = 0;
    virtual OxaValue getAttributeValue(const OxaString& name, const OxaValue& defaultValue) const = 0;
    virtual void getAttributeValues(PropertyMap& target) const = 0;
    virtual void setAttributeValue(const OxaString& name, const OxaValue& value) = 0;
    virtual void setOxaValue(const OxaValue& value) = 0;
    virtual void setValueFromDouble(double value) = 0;
    virtual void setValueString(const OxaString& text) = 0;

    const std::vector<OxaString>& getEnumList() const { return m_enumTexts; }

protected:
    AttributeBase(const AttributeBase&) = default;
    AttributeBase& operator=(const AttributeBase&) = default;

    // For the stream reader, which replaces the fields as it reads them.
    void setId(UWord attributeId) { m_id = attributeId; }
    OxaString& name() { return m_name; }
    std::vector<OxaString>& enumTexts() { return m_enumTexts; }

private:
    UWord m_id;
    OxaString m_name;
    std::vector<OxaString> m_enumTexts;
};

// The type code as one UByte, then the attribute record.
OxaStream& operator<<(OxaStream& stream, const AttributeBase& attribute);

} // namespace Kst

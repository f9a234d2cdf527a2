#pragma once

#include "base/Exceptions.h"
#include "statevars/AttributeBase.h"
#include "statevars/IAttributeDefinition.h"
#include "values/ContainerSerializers.h"
#include "values/OxaStream.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

#include <memory>

namespace Kst {

// A typed, named per-instance constant of an object with a range, enum
// texts and named values. Setting keeps the value inside the range for the
// ordered types; construction and stream reading store what they are given.
template <typename T>
class Attribute : public AttributeBase
{
public:
    Attribute()
        : AttributeBase(0, OxaString())
        , m_min()
        , m_max()
        , m_value()
        , m_definition(nullptr)
    {
    }

    explicit Attribute(const T& value)
        : AttributeBase(0, OxaString())
        , m_min(value)
        , m_max(value)
        , m_value(value)
        , m_definition(nullptr)
    {
    }

    // The value is not limited: an attribute may start outside its range.
    Attribute(UWord attributeId, const OxaString& name, const T& minimum, const T& maximum, const T& value,
              IAttributeDefinition* definition)
        : AttributeBase(attributeId, name)
        , m_min(minimum)
        , m_max(maximum)
        , m_value(value)
        , m_definition(definition)
    {
    }

    Attribute(const Attribute&) = default;
    Attribute& operator=(const Attribute&) = default;
    ~Attribute() override = default;

    IAttributeDefinition* getDefinition() const override { return m_definition; }
    OxaType getType() const override { return typeOf(m_value); }

    double getValueAsDouble() const override { return toDouble(m_value); }
    double getMinAsDouble() const override { return toDouble(m_min); }
    double getMaxAsDouble() const override { return toDouble(m_max); }

    OxaString getValueString() const override { return toString(m_value, textFormat()); }
    OxaString getMinString() const override { return toString(m_min, textFormat()); }
    OxaString getMaxString() const override { return toString(m_max, textFormat()); }

    OxaValue getOxaValue() const override { return OxaValue(m_value); }
    OxaValue getMinOxaValue() const override { return OxaValue(m_min); }
    OxaValue getMaxOxaValue() const override { return OxaValue(m_max); }

    T getValue() const { return m_value; }
    T getMin() const { return m_min; }
    T getMax() const { return m_max; }
    operator T() const { return m_value; }

    void write(OxaStream& stream) const override
    {
        stream.writeUWord(getId());
        stream.writeString(getName());
        stream << m_min << m_max << m_value;
        stream << getEnumList();
        writePropertyMap(stream, m_namedValues);
    }

    // Stores the record as it stands: no limiting. Named values come only
    // from streams of format version 9 or more; older ones keep them.
    void read(OxaStream& stream) override
    {
        setId(stream.readUWord());
        stream.readString(name());
        stream >> m_min >> m_max >> m_value;
        stream >> enumTexts();
        if (stream.getProperty(OxaStream::PropertyFormatVersion) >= 9)
            readPropertyMap(stream, m_namedValues);
    }

    void writeValue(OxaStream& stream) const override { OxaValue(m_value).write(stream); }

    void readValue(OxaStream& stream) override
    {
        OxaValue value;
        value.read(stream);
        try {
            setOxaValue(value);
        } catch (const OxaValueTypeException&) {
            throw BadAttributeTypeException(getId());
        }
    }

    OxaValue getAttributeValue(const OxaString& name, const OxaValue& defaultValue) const override
    {
        const PropertyMap::const_iterator own = m_namedValues.find(name);
        if (own != m_namedValues.end())
            return own->second;
        if (m_definition)
            return m_definition->getAttributeValue(name, defaultValue);
        return defaultValue;
    }

    // The definition's values win over own ones of the same name here,
    // unlike the single lookup above.
    void getAttributeValues(PropertyMap& target) const override
    {
        if (!m_definition) {
            target = m_namedValues;
            return;
        }
        target = m_definition->getAttributeValues();
        for (const PropertyMap::value_type& entry : m_namedValues)
            target.insert(entry);
    }

    void setAttributeValue(const OxaString& name, const OxaValue& value) override { m_namedValues[name] = value; }

    void setOxaValue(const OxaValue& value) override
    {
        if (value.getType() == getType())
            setValue(value.getValue<T>());
        else
            setValueString(value.toString());
    }

    void setValueFromDouble(double value) override
    {
        T converted = m_value;
        fromDouble(value, converted);
        setValue(converted);
    }

    void setValueString(const OxaString& text) override
    {
        T converted = m_value;
        fromString(converted, text);
        setValue(converted);
    }

    // The minimum is tested first; NaN compares false both ways and is kept.
    virtual void setValue(const T& value)
    {
        if (isScalarType(value)) {
            if (value < m_min) {
                m_value = m_min;
                return;
            }
            if (m_max < value) {
                m_value = m_max;
                return;
            }
        }
        m_value = value;
    }

    const PropertyMap& getNamedValues() const { return m_namedValues; }

private:
    static StringFormat textFormat() { return StringFormat(6, 1); }

    T m_min;
    T m_max;
    T m_value;
    IAttributeDefinition* m_definition;
    PropertyMap m_namedValues;
};

// Reads a type code and the attribute record after it.
// A type code that names no value type gives OxaStreamReadException.
std::unique_ptr<AttributeBase> readAttribute(OxaStream& stream);

} // namespace Kst

/*
 * Stores a parameter's values as one flat list next to their limits and default, while the base
 * class keeps dimensions, modified flags and listeners. Writes from a double, a text, an OxaValue
 * or a single streamed value all end in setValue, which limits, stores, marks and notifies.
 * Reading a whole record replaces the contents directly instead. The list and the base's count
 * must change together, as setDimensions and read do, because element access is checked against
 * both.
 */
#pragma once

#include "abstractions/DAParameterBase.h"
#include "base/Exceptions.h"
#include "values/OxaStream.h"
#include "values/OxaValue.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace Kst {

// Whether writes of T are clamped to [min, max]: the ordered scalar types.
template <typename T>
constexpr bool isClampedParameterType()
{
    // A type outside this list is stored as given: its min and max are kept and streamed but not
    // enforced.
    return std::is_same_v<
               T, signed char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, short> || std::is_same_v<T, unsigned short> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, OxaUnits> || std::is_same_v<T, OxaPercent> || std::is_same_v<T, OxaError>;
}

// A typed, two-dimensional device-abstraction parameter.
template <typename T>
class DAParameter : public DAParameterBase
{
public:
    // The base is built first and has already turned a zero width or height into 1, so getCount()
    // is ready to size the values. Each element starts at the default, which is not checked
    // against the limits.
    DAParameter(ULong id, const OxaString& name, ULong flags, ULong connectionType, const T& min, const T& max,
                const T& defaultValue, ULong width, ULong height, const OxaString& widthProperty,
                const OxaString& heightProperty)
        : DAParameterBase(id, name, flags, connectionType, width, height, widthProperty, heightProperty)
        , m_min(min)
        , m_max(max)
        , m_default(defaultValue)
        , m_values(getCount(), defaultValue)
    {
    }

    // Filled by read.
    DAParameter()
        : m_min()
        , m_max()
        , m_default()
        , m_values(1)
    {
    }

    const T& getMin() const { return m_min; }
    const T& getMax() const { return m_max; }
    const T& getDefault() const { return m_default; }

    // Values keep their place in the flat list, not their x and y. Going from 2 wide by 3 high to
    // 3 by 2 leaves all six values untouched, but element 2 moves from (0, 1) to (2, 0). Added
    // elements get the default, and surplus ones at the end are dropped.
    void setDimensions(ULong width, ULong height) override
    {
        if (width == 0)
            width = 1;
        if (height == 0)
            height = 1;
        const ULong count = width * height;
        if (count != getCount() || count != m_values.size())
            m_values.resize(count, m_default);
        // The base follows after the list, so if the list cannot grow, the old dimensions still
        // stand.
        resizeBase(width, height, count);
    }

    bool setValueFromDouble(double value, const DAParameterIndex& index) override
    {
        T converted{};
        fromDouble(value, converted);
        return setValue(converted, index);
    }

    double getValueAsDouble(const DAParameterIndex& index) const override { return toDouble(getValue(index)); }

    // The text is converted to T first and then goes through setValue, so limits and listeners
    // apply as for a typed write.
    bool setValueString(const OxaString& text, const DAParameterIndex& index) override
    {
        T converted{};
        fromString(converted, text);
        return setValue(converted, index);
    }

    OxaString getValueString(const DAParameterIndex& index) const override
    {
        return toString(getValue(index), StringFormat(6, StringFormat::StripZeros));
    }

    OxaValue getOxaValue(const DAParameterIndex& index) const override { return OxaValue(getValue(index)); }

    // There is no conversion between types here: a value whose type differs from the parameter's
    // throws, even if both are numbers.
    bool setOxaValue(const OxaValue& value, const DAParameterIndex& index) override
    {
        if (value.getType() != getType())
            throw BadDAParameterTypeException(getId());
        return setValue(value.template getValue<T>(), index);
    }

    OxaType getType() const override { return typeOf(m_default); }

    // The order is the base record, min, max, default, count, then the values. It has to stay in
    // step with read.
    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        stream << m_min << m_max << m_default;
        stream.writeULong(static_cast<ULong>(m_values.size()));
        for (const T& value : m_values)
            stream << value;
    }

    // Checks that the dimensions, the count and the stored numbers of bits
    // and values agree, and changes nothing unless the whole record was read.
    void read(OxaStream& stream) override
    {
        // Everything is read into locals first, so an exception from the stream leaves the
        // parameter as it was.
        BaseRecord record;
        readBaseRecord(stream, record);
        T min{};
        T max{};
        T defaultValue{};
        stream >> min >> max >> defaultValue;
        const ULong count = stream.readULong();
        if (count != record.count)
            throw OxaStreamReadException();
        std::vector<T> values;
        // The list grows one value at a time, so a large count in a short stream does not reserve
        // memory up front.
        for (ULong i = 0; i < count; ++i) {
            T value{};
            stream >> value;
            values.push_back(std::move(value));
        }
        // From here on the stream is no longer read. The values are taken without limiting and
        // listeners are not told; the modified flags come from the record.
        takeBaseRecord(record);
        m_min = std::move(min);
        m_max = std::move(max);
        m_default = std::move(defaultValue);
        m_values.swap(values);
    }

    void writeValue(OxaStream& stream, const DAParameterIndex& index) const override
    {
        getOxaValue(index).write(stream);
    }

    // Reads the value with its type, as writeValue wrote it, and refuses another type before
    // anything is stored.
    void readValue(OxaStream& stream, const DAParameterIndex& index) override
    {
        OxaValue value;
        value.read(stream);
        if (value.getType() != getType())
            throw OxaValueTypeException();
        setValue(value.template getValue<T>(), index);
    }

    // Returns whether the stored value changed. With limits 0 and 10, writing 15 stores 10 and
    // returns true; writing 15 again returns false. Listeners are called both times, the second
    // time with changed as false.
    bool setValue(const T& value, const DAParameterIndex& index)
    {
        const ULong element = checkedElement(index);
        const T& stored = limited(value);
        const bool changed = m_values[element] != stored;
        m_values[element] = stored;
        // A write marks the element even when the value stays the same; a sensor's element is not
        // marked by writes.
        if (!isSensor())
            setModified(index);
        // Last, so that a listener reading the parameter already finds the new value and flag.
        notifyListeners(index, changed);
        return changed;
    }

    T getValue(const DAParameterIndex& index) const { return m_values[checkedElement(index)]; }

private:
    // Turns an index into a list position, or throws with the id and the index. Testing the list's
    // size as well keeps the access in bounds even if the base's count were larger.
    ULong checkedElement(const DAParameterIndex& index) const
    {
        ULong element = 0;
        if (!elementOf(index, element) || element >= m_values.size())
            throw BadDAParameterIndexException(getId(), index.x, index.y);
        return element;
    }

    // Returns a reference to the argument or to a stored limit, so it is valid only as long as
    // both are; setValue copies from it at once.
    const T& limited(const T& value) const
    {
        if constexpr (isClampedParameterType<T>()) {
            if (value < m_min)
                return m_min;
            if (value > m_max)
                return m_max;
        }
        return value;
    }

    T m_min;
    T m_max;
    T m_default;
    // Row by row, in the order of the base's getLinearIndex.
    std::vector<T> m_values;
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(DAParameter)

} // namespace Kst

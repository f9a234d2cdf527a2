#pragma once

// Vectors, lists and maps on a typed stream: a ULong count, then the
// elements (maps: key then value, ascending keys), each in its own form.

#include "values/OxaStream.h"
#include "values/OxaValue.h"

#include <list>
#include <map>
#include <vector>

namespace Kst {

template <typename T, typename A>
void serializeVector(OxaStream& stream, const std::vector<T, A>& values)
{
    stream.writeULong(static_cast<ULong>(values.size()));
    for (typename std::vector<T, A>::const_iterator it = values.begin(); it != values.end(); ++it) {
        const T& value = *it; // also turns a vector<bool> proxy into a bool
        stream << value;
    }
}

// The target is emptied first. Nothing is reserved from the count: a corrupt
// count ends at the stream's own read error, keeping the elements read so far.
template <typename T, typename A>
void deserializeVector(OxaStream& stream, std::vector<T, A>& values)
{
    values.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        T value{};
        stream >> value;
        values.push_back(value);
    }
}

template <typename T, typename A>
void serializeList(OxaStream& stream, const std::list<T, A>& values)
{
    stream.writeULong(static_cast<ULong>(values.size()));
    for (const T& value : values)
        stream << value;
}

template <typename T, typename A>
void deserializeList(OxaStream& stream, std::list<T, A>& values)
{
    values.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        T value{};
        stream >> value;
        values.push_back(value);
    }
}

template <typename K, typename V, typename C, typename A>
void serializeMap(OxaStream& stream, const std::map<K, V, C, A>& values)
{
    stream.writeULong(static_cast<ULong>(values.size()));
    for (const auto& entry : values)
        stream << entry.first << entry.second;
}

// A key read twice keeps the value read last.
template <typename K, typename V, typename C, typename A>
void deserializeMap(OxaStream& stream, std::map<K, V, C, A>& values)
{
    values.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        K key{};
        V value{};
        stream >> key >> value;
        values[key] = value;
    }
}

typedef std::map<OxaString, OxaValue> PropertyMap;

void writePropertyMap(OxaStream& stream, const PropertyMap& properties);
void readPropertyMap(OxaStream& stream, PropertyMap& properties);

OxaStream& operator<<(OxaStream& stream, const std::vector<OxaString>& values);
OxaStream& operator>>(OxaStream& stream, std::vector<OxaString>& values);
OxaStream& operator<<(OxaStream& stream, const std::list<OxaString>& values);
OxaStream& operator>>(OxaStream& stream, std::list<OxaString>& values);
OxaStream& operator<<(OxaStream& stream, const std::vector<OxaValue>& values);
OxaStream& operator>>(OxaStream& stream, std::vector<OxaValue>& values);
OxaStream& operator<<(OxaStream& stream, const std::list<OxaValue>& values);
OxaStream& operator>>(OxaStream& stream, std::list<OxaValue>& values);

} // namespace Kst

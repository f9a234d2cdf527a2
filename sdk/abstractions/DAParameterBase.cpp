/*
 * Keeps the untyped part of a parameter: its identity, dimensions, modified flags and listeners,
 * and their stream form. An x and y index becomes a flat element number, which is checked before a
 * flag is touched. Reading goes through a separate record that is checked first and taken over
 * afterwards, so that a derived class can read its own data in between and still give up without a
 * change.
 */
#include "abstractions/DAParameterBase.h"

#include "abstractions/DAParameterListener.h"
#include "base/Exceptions.h"
#include "values/OxaStream.h"

#include <algorithm>

namespace Kst {

// A zero width or height becomes 1, so there is at least a single element. The count is set in the
// body, from the corrected members and not from the arguments.
DAParameterBase::DAParameterBase(ULong id, const OxaString& name, ULong flags, ULong connectionType, ULong width,
                                 ULong height, const OxaString& widthProperty, const OxaString& heightProperty)
    : m_name(name)
    , m_id(id)
    , m_count(0)
    , m_width(width == 0 ? 1 : width)
    , m_height(height == 0 ? 1 : height)
    , m_flags(flags)
    , m_widthProperty(widthProperty)
    , m_heightProperty(heightProperty)
    , m_connectionType(connectionType)
{
    m_count = m_width * m_height;
    m_modified.assign(m_count, false);
}

// One element with one clear flag, so the object is consistent even before a record is read into
// it.
DAParameterBase::DAParameterBase()
    : m_id(0)
    , m_count(1)
    , m_width(1)
    , m_height(1)
    , m_modified(1, false)
    , m_flags(0)
    , m_connectionType(0)
{
}

DAParameterBase::~DAParameterBase() = default;

// Row by row: with a width of 4, the index x = 2, y = 1 is element 6.
ULong DAParameterBase::getLinearIndex(const DAParameterIndex& index) const
{
    return index.y * m_width + index.x;
}

// The element number is written even when the answer is false, so callers may use it only on true.
// In a 4 by 2 parameter, (3, 1) is element 7 and passes, while (0, 2) is element 8 and fails.
bool DAParameterBase::elementOf(const DAParameterIndex& index, ULong& element) const
{
    element = getLinearIndex(index);
    return element < m_count;
}

// Can read and clear a flag in one call, so a caller that handles changes need not clear it
// separately. An index out of range answers false instead of throwing.
bool DAParameterBase::isModified(const DAParameterIndex& index, bool clear)
{
    ULong element = 0;
    if (!elementOf(index, element) || element >= m_modified.size())
        return false;
    const bool modified = m_modified[element];
    if (clear)
        m_modified[element] = false;
    return modified;
}

// An index out of range is ignored here and in clearModified.
void DAParameterBase::setModified(const DAParameterIndex& index)
{
    ULong element = 0;
    if (elementOf(index, element) && element < m_modified.size())
        m_modified[element] = true;
}

void DAParameterBase::clearModified(const DAParameterIndex& index)
{
    ULong element = 0;
    if (elementOf(index, element) && element < m_modified.size())
        m_modified[element] = false;
}

// Removing first keeps a listener from being called twice per change; adding it again moves it to
// the end of the order. The pointer is not owned, so a listener has to be removed before it is
// destroyed.
void DAParameterBase::addListener(DAParameterListener* listener)
{
    removeListener(listener);
    m_listeners.push_back(listener);
}

// A listener that is not registered is no error.
void DAParameterBase::removeListener(DAParameterListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void DAParameterBase::notifyListeners(const DAParameterIndex& index, bool changed)
{
    // Walks a snapshot and skips listeners unregistered meanwhile, so a
    // listener may leave (or remove another) from inside its notification.
    const std::vector<DAParameterListener*> listeners = m_listeners;
    // The search in the live list happens just before each call: if the first listener removes the
    // second, the second is not called. One added meanwhile is not in the snapshot and hears of
    // the next change.
    for (DAParameterListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->parameterChanged(this, index, changed);
}

// Takes the three numbers as they are, so the caller must pass width * height as the count. Flags
// keep their flat position, and new ones start clear.
void DAParameterBase::resizeBase(ULong width, ULong height, ULong count)
{
    m_width = width;
    m_height = height;
    m_count = count;
    m_modified.resize(count, false);
}

// readBaseRecord reads the fields in this same order, so both must change together. Each flag
// takes a whole byte.
void DAParameterBase::writeBase(OxaStream& stream) const
{
    stream.writeString(m_name);
    stream.writeULong(m_id);
    stream.writeULong(m_count);
    stream.writeULong(m_width);
    stream.writeULong(m_height);
    stream.writeULong(static_cast<ULong>(m_modified.size()));
    for (const bool bit : m_modified)
        stream.writeUByte(bit ? 1 : 0);
    stream.writeULong(m_flags);
    stream.writeString(m_widthProperty);
    stream.writeString(m_heightProperty);
    stream.writeULong(m_connectionType);
}

// Fills only the record and leaves the members alone, so a throw at any point has no effect on the
// parameter.
void DAParameterBase::readBaseRecord(OxaStream& stream, BaseRecord& record)
{
    stream.readString(record.name);
    record.id = stream.readULong();
    record.count = stream.readULong();
    record.width = stream.readULong();
    record.height = stream.readULong();
    // The product is taken in 64 bits: 65536 times 65536 would wrap to 0 in 32 bits and seem to
    // match a count of 0.
    if (record.width == 0 || record.height == 0 || static_cast<ULong64>(record.width) * record.height != record.count)
        throw OxaStreamReadException();
    // The flags have their own count in the stream, which must match the number of elements.
    const ULong bits = stream.readULong();
    if (bits != record.count)
        throw OxaStreamReadException();
    // Grows with what the stream delivers, not with what the count claims.
    record.modified.clear();
    for (ULong i = 0; i < bits; ++i)
        record.modified.push_back(stream.readUByte() != 0);
    record.flags = stream.readULong();
    stream.readString(record.widthProperty);
    stream.readString(record.heightProperty);
    record.connectionType = stream.readULong();
}

// Takes over a record that was read completely. The strings and flags are swapped, not copied, so
// the record holds the old ones afterwards and should not be used again.
void DAParameterBase::takeBaseRecord(BaseRecord& record)
{
    m_name.swap(record.name);
    m_id = record.id;
    m_count = record.count;
    m_width = record.width;
    m_height = record.height;
    m_modified.swap(record.modified);
    m_flags = record.flags;
    m_widthProperty.swap(record.widthProperty);
    m_heightProperty.swap(record.heightProperty);
    m_connectionType = record.connectionType;
}

// For reading the base part alone; a failed read throws before anything is taken over.
void DAParameterBase::readBase(OxaStream& stream)
{
    BaseRecord record;
    readBaseRecord(stream, record);
    takeBaseRecord(record);
}

} // namespace Kst

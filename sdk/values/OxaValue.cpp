/*
 * Builds, copies, assigns and streams a tagged value whose content sits in one polymorphic cell
 * behind m_entry. Constructors and assignment place numeric cells in m_inline and the others on
 * the heap, and deleteEntry tells them apart by address. Heap replacements are completed before
 * the old cell goes, so a failure while building one leaves the old content intact. On a stream
 * the type code comes first, and read uses it to create the matching cell.
 */
#include "values/OxaValue.h"

#include "base/Exceptions.h"

#include <memory>
#include <new>

namespace Kst {

OxaValue::OxaValue()
    : m_entry(new (m_inline) OxaValueEntry<unsigned long long>(0))
{
}

// Delegating first provides a valid cell, which operator= needs because it asks its target for
// getType(). The destructor then also runs if the assignment throws.
OxaValue::OxaValue(const OxaValue& other)
    : OxaValue()
{
    *this = other;
}

#define KST_INLINE_VALUE_CONSTRUCTOR(T)                                                                                \
    OxaValue::OxaValue(T value)                                                                                        \
        : m_entry(new (m_inline) OxaValueEntry<T>(value))                                                              \
    {                                                                                                                  \
    }
#define KST_HEAP_VALUE_CONSTRUCTOR(T)                                                                                  \
    OxaValue::OxaValue(const T& value)                                                                                 \
        : m_entry(std::make_unique<OxaValueEntry<T>>(value).release())                                                 \
    {                                                                                                                  \
    }

KST_INLINE_VALUE_CONSTRUCTOR(signed char)
KST_INLINE_VALUE_CONSTRUCTOR(unsigned char)
KST_INLINE_VALUE_CONSTRUCTOR(short)
KST_INLINE_VALUE_CONSTRUCTOR(unsigned short)
KST_INLINE_VALUE_CONSTRUCTOR(int)
KST_INLINE_VALUE_CONSTRUCTOR(unsigned int)
KST_INLINE_VALUE_CONSTRUCTOR(float)
KST_INLINE_VALUE_CONSTRUCTOR(double)
KST_INLINE_VALUE_CONSTRUCTOR(long long)
KST_INLINE_VALUE_CONSTRUCTOR(unsigned long long)
KST_HEAP_VALUE_CONSTRUCTOR(OxaString)
KST_HEAP_VALUE_CONSTRUCTOR(OxaBlock)
KST_HEAP_VALUE_CONSTRUCTOR(OxaBigBlock)
KST_HEAP_VALUE_CONSTRUCTOR(OxaUnits)
KST_HEAP_VALUE_CONSTRUCTOR(OxaPercent)
KST_HEAP_VALUE_CONSTRUCTOR(OxaError)

#undef KST_INLINE_VALUE_CONSTRUCTOR
#undef KST_HEAP_VALUE_CONSTRUCTOR

OxaValue::OxaValue(OxaType type)
    : m_entry(nullptr)
{
    // Tested before a cell is built, so a code such as 13, which lies between the two known
    // ranges, throws with nothing allocated.
    if (!isKnownType(static_cast<unsigned>(type)))
        throw OxaValueTypeException();
    m_entry = isNumericType(type) ? constructInlineValueEntry(type, m_inline) : createValueEntry(type).release();
}

OxaValue::~OxaValue()
{
    // A derived class that embeds its cell must have set m_entry to null by now, or the address
    // test would take that cell for a heap one and delete it.
    OxaValue::deleteEntry();
}

void OxaValue::deleteEntry()
{
    if (!m_entry)
        return;
    // The one place that frees a heap cell: it was released into m_entry
    // when it was installed.
    if (isInlineEntry())
        m_entry->~OxaValueEntryBase();
    else
        delete m_entry;
    m_entry = nullptr;
}

OxaValue& OxaValue::operator=(const OxaValue& other)
{
    const OxaType type = other.getType();
    // Equal types reuse the existing cell; self-assignment also takes this path, so the branches
    // below never destroy their own source.
    if (type == getType()) {
        m_entry->assign(*other.m_entry);
    } else if (isNumericType(type)) {
        // The old cell may itself occupy m_inline, so it must be destroyed before the new one is
        // built in the same bytes.
        deleteEntry();
        m_entry = constructInlineValueEntry(type, m_inline);
        m_entry->assign(*other.m_entry);
    } else {
        std::unique_ptr<OxaValueEntryBase> copy = other.m_entry->clone();
        deleteEntry();
        m_entry = copy.release();
    }
    if (other.m_text) {
        if (m_text)
            *m_text = *other.m_text;
        else
            m_text = std::make_unique<OxaString>(*other.m_text);
    } else {
        m_text.reset();
    }
    return *this;
}

OxaString OxaValue::getText() const
{
    return m_text ? *m_text : OxaString();
}

void OxaValue::setText(const OxaString& text)
{
    if (m_text)
        *m_text = text;
    else
        m_text = std::make_unique<OxaString>(text);
}

OxaStream& OxaValue::write(OxaStream& stream) const
{
    stream << getType();
    return m_entry->write(stream);
}

OxaStream& OxaValue::read(OxaStream& stream)
{
    const OxaType type = static_cast<OxaType>(stream.readUByte());
    std::unique_ptr<OxaValueEntryBase> entry;
    try {
        // Numeric types get a heap cell here too, so after a read a number may live outside
        // m_inline. The current cell stays untouched until the new one has been read in full; the
        // attached text is not changed.
        entry = createValueEntry(type);
        entry->read(stream);
    } catch (const KstException&) {
        throw OxaStreamReadException();
    }
    deleteEntry();
    m_entry = entry.release();
    return stream;
}

OxaStream& operator<<(OxaStream& stream, const OxaValue& value)
{
    return value.write(stream);
}

OxaStream& operator>>(OxaStream& stream, OxaValue& value)
{
    return value.read(stream);
}

} // namespace Kst

#pragma once

#include "values/OxaValueEntry.h"

#include <memory>
#include <new>

namespace Kst {

// A value of any SDK type tagged with its type code. Numeric values live in
// an inline cell so that building, copying and assigning them never touches
// the heap; strings, blocks and the wrapper types use a heap cell.
class OxaValue
{
public:
    // ULong64 0.
    OxaValue();
    OxaValue(const OxaValue& other);
    OxaValue(signed char value);
    OxaValue(unsigned char value);
    OxaValue(short value);
    OxaValue(unsigned short value);
    OxaValue(int value);
    OxaValue(unsigned int value);
    OxaValue(float value);
    OxaValue(double value);
    OxaValue(long long value);
    OxaValue(unsigned long long value);
    OxaValue(const OxaString& value);
    OxaValue(const OxaBlock& value);
    OxaValue(const OxaBigBlock& value);
    OxaValue(const OxaUnits& value);
    OxaValue(const OxaPercent& value);
    OxaValue(const OxaError& value);
    // The zero value of the type; OxaValueTypeException for a code that names no type.
    explicit OxaValue(OxaType type);
    virtual ~OxaValue();

    OxaValue& operator=(const OxaValue& other);

    OxaType getType() const { return m_entry->getType(); }

    bool operator==(const OxaValue& other) const { return *m_entry == *other.m_entry; }
    bool operator<(const OxaValue& other) const { return *m_entry < *other.m_entry; }
    bool operator>(const OxaValue& other) const { return *m_entry > *other.m_entry; }

    double toDouble() const { return m_entry->toDouble(); }
    void fromDouble(double x) { m_entry->fromDouble(x); }
    OxaString toString() const { return m_entry->toString(); }
    void fromString(const OxaString& text) { m_entry->fromString(text); }

    // The attached text (where the value came from); not compared or streamed.
    OxaString getText() const;
    void setText(const OxaString& text);

    // The held value; OxaValueTypeException when T is not the value's type.
    template <typename T>
    T& getValue()
    {
        if (m_entry->getType() != typeOf(T()))
            throw OxaValueTypeException();
        return static_cast<OxaValueEntry<T>*>(m_entry)->getValue();
    }

    template <typename T>
    const T& getValue() const
    {
        if (m_entry->getType() != typeOf(T()))
            throw OxaValueTypeException();
        return static_cast<const OxaValueEntry<T>*>(m_entry)->getValue();
    }

    // Stores value, changing the type to T's when needed; the text stays.
    template <typename T>
    void setValue(const T& value)
    {
        if (m_entry->getType() == typeOf(value)) {
            static_cast<OxaValueEntry<T>*>(m_entry)->getValue() = value;
            return;
        }
        install<T>(value);
    }

    // Type code as one UByte, then the bare value.
    virtual OxaStream& write(OxaStream& stream) const;
    // On any failure the value keeps its type and contents and
    // OxaStreamReadException ("Stream read error") is thrown.
    virtual OxaStream& read(OxaStream& stream);

protected:
    // Destroys the current cell and leaves no cell behind.
    virtual void deleteEntry();

    OxaValueEntryBase* entry() const { return m_entry; }
    void setEntry(OxaValueEntryBase* entry) { m_entry = entry; }
    bool isInlineEntry() const { return static_cast<const void*>(m_entry) == static_cast<const void*>(m_inline); }

private:
    template <typename T>
    void install(const T& value)
    {
        if constexpr (IsInlineValue<T>::value) {
            deleteEntry();
            m_entry = new (m_inline) OxaValueEntry<T>(value);
        } else {
            std::unique_ptr<OxaValueEntryBase> entry = std::make_unique<OxaValueEntry<T>>(value);
            deleteEntry();
            m_entry = entry.release();
        }
    }

    // The cell: built in m_inline for the numeric types, on the heap for the
    // others, or embedded in a derived value; deleteEntry tells them apart.
    OxaValueEntryBase* m_entry;
    alignas(OxaValueEntry<unsigned long long>) unsigned char m_inline[sizeof(OxaValueEntry<unsigned long long>)];
    std::unique_ptr<OxaString> m_text;
};

static_assert(sizeof(OxaValueEntry<double>) <= sizeof(OxaValueEntry<unsigned long long>), "inline cell size");
static_assert(sizeof(OxaValueEntry<long long>) <= sizeof(OxaValueEntry<unsigned long long>), "inline cell size");

OxaStream& operator<<(OxaStream& stream, const OxaValue& value);
OxaStream& operator>>(OxaStream& stream, OxaValue& value);

} // namespace Kst

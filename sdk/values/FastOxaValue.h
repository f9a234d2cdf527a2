#pragma once

#include "values/OxaValue.h"

namespace Kst {

// An OxaValue that carries its cell inside itself, so wrapping a value of
// any type allocates nothing while the type stays T. Short-lived: built on
// the stack and passed on as an OxaValue reference.
template <typename T>
class FastOxaValue : public OxaValue
{
public:
    explicit FastOxaValue(const T& value)
        : m_embedded(value)
    {
        OxaValue::deleteEntry(); // the base's idle inline cell
        setEntry(&m_embedded);
    }

    FastOxaValue(const FastOxaValue&) = delete;

    ~FastOxaValue() override
    {
        if (entry() == &m_embedded)
            setEntry(nullptr);
    }

    using OxaValue::operator=;
    FastOxaValue& operator=(const FastOxaValue& other)
    {
        OxaValue::operator=(other);
        return *this;
    }

protected:
    // The embedded cell is detached, never destroyed here; it dies with the object.
    void deleteEntry() override
    {
        if (entry() == &m_embedded)
            setEntry(nullptr);
        OxaValue::deleteEntry();
    }

private:
    OxaValueEntry<T> m_embedded;
};

} // namespace Kst

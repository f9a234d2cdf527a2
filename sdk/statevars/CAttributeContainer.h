#pragma once

#include "base/Exceptions.h"
#include "statevars/IAttributeContainer.h"
#include "values/TypeFunctions.h"

#include <locale>
#include <sstream>

namespace Kst {

// One attribute element's minimum, maximum and default of type T. Validation
// refuses a range that is upside down or a default outside it; the values
// themselves are never changed.
template <typename T>
class CAttributeContainer : public IAttributeContainer
{
public:
    CAttributeContainer()
        : m_min()
        , m_max()
        , m_default()
    {
    }

    const T& getMin() const { return m_min; }
    void setMin(const T& value) { m_min = value; }
    const T& getMax() const { return m_max; }
    void setMax(const T& value) { m_max = value; }
    const T& getDefault() const { return m_default; }
    void setDefault(const T& value) { m_default = value; }

    void validate() const override
    {
        IAttributeContainer::validate();
        if (!isScalarType(m_min))
            return;
        if (m_max < m_min)
            fail(" minimum value ", m_min, " more than maximum ", m_max);
        if (m_default < m_min)
            fail(" default value ", m_default, " less than minimum ", m_min);
        if (m_max < m_default)
            fail(" default value ", m_default, " more than maximum ", m_max);
    }

private:
    // The 8-bit types print as numbers, not characters.
    static void print(std::ostream& out, signed char value) { out << static_cast<int>(value); }
    static void print(std::ostream& out, unsigned char value) { out << static_cast<unsigned>(value); }
    template <typename V>
    static void print(std::ostream& out, const V& value)
    {
        out << value;
    }

    [[noreturn]] void fail(const char* first, const T& left, const char* second, const T& right) const
    {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "Attribute ID " << getId() << ", name " << getName() << first;
        print(text, left);
        text << second;
        print(text, right);
        text << "\n";
        throw KstException(text.str());
    }

    T m_min;
    T m_max;
    T m_default;
};

} // namespace Kst

#pragma once

#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/ControlLawRegistry.h"
#include "statevars/ISVContainer.h"
#include "statevars/SVBase.h"
#include "values/ValueTextOperators.h"
#include "values/ValueTypeList.h"

#include <ostream>
#include <sstream>
#include <string>

namespace Kst {

// The typed holder: minimum, maximum and default of one state-variable
// element. check() refuses a missing name, a law of another value type and
// a default that the law's limit would move; it never changes the values.
template <typename T>
class CSVContainer : public ISVContainer
{
public:
    CSVContainer()
        : minimum()
        , maximum()
        , defaultValue()
    {
    }
    ~CSVContainer() override = default;

    virtual void check() const
    {
        checkResources();
        ControlLawBase* base = getControlLaw(controlLawId);
        const ControlLaw<T>* law = dynamic_cast<const ControlLaw<T>*>(base);
        if (!law)
            throw KstException("Control law type mismatch while parsing SV: " + std::to_string(svId));
        T value = defaultValue;
        const bool useMinOut = (instanceFlags & SVBase::InstanceUseMinOut) != 0;
        const bool useMaxOut = (instanceFlags & SVBase::InstanceUseMaxOut) != 0;
        if (law->limit(minimum, maximum, useMinOut, useMaxOut, value))
            throw KstException(rangeCheckText());
    }

    T minimum;
    T maximum;
    T defaultValue;

private:
    std::string rangeCheckText() const
    {
        std::ostringstream text;
        text << "State variable ID " << svId << ", name " << name << " failed range check, min: ";
        putValue(text, minimum);
        text << ", max: ";
        putValue(text, maximum);
        text << ", default: ";
        putValue(text, defaultValue);
        text << ", flags: " << flags << ", instance flags: " << instanceFlags;
        return text.str();
    }

    // Numbers by stream insertion (8-bit types as numbers), blocks as "1,2,3".
    template <typename V>
    static void putValue(std::ostream& out, const V& value)
    {
        out << value;
    }
    static void putValue(std::ostream& out, const OxaBlock& value) { out << commaSeparatedText(value); }
    static void putValue(std::ostream& out, const OxaString& value) { out << static_cast<const std::string&>(value); }
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(CSVContainer)

} // namespace Kst

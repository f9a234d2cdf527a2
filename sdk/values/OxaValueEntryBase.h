#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <memory>

namespace Kst {

class OxaStream;

// Type-erased cell holding one value of one SDK type. Cells of different
// types never assign into each other; across types they order by type code.
class OxaValueEntryBase
{
public:
    OxaValueEntryBase() = default;
    OxaValueEntryBase(const OxaValueEntryBase&) = delete;
    OxaValueEntryBase& operator=(const OxaValueEntryBase&) = delete;
    virtual ~OxaValueEntryBase();

    // A heap copy.
    virtual std::unique_ptr<OxaValueEntryBase> clone() const = 0;
    virtual bool operator==(const OxaValueEntryBase& other) const = 0;
    virtual bool operator<(const OxaValueEntryBase& other) const = 0;
    virtual bool operator>(const OxaValueEntryBase& other) const = 0;
    // Throws OxaValueTypeException for a cell of another type.
    virtual void assign(const OxaValueEntryBase& other) = 0;
    virtual double toDouble() const = 0;
    virtual void fromDouble(double x) = 0;
    // Numbers print with precision 6 and trailing zeros stripped.
    virtual OxaString toString() const = 0;
    virtual void fromString(const OxaString& text) = 0;
    virtual OxaType getType() const = 0;
    // The bare value, without type code.
    virtual OxaStream& write(OxaStream& stream) const = 0;
    virtual OxaStream& read(OxaStream& stream) = 0;
};

} // namespace Kst

/*
 * Turns a type code known only at run time into the matching typed factory or into a printable
 * name. The two lookups treat an unknown code differently: one throws, the other returns a
 * fallback text.
 */
#include "definitions/OxaTypeFactory.h"

#include "base/Exceptions.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaString.h"
#include "values/OxaUnits.h"
#include "values/ValueTypeList.h"

namespace Kst {

const OxaTypeFactoryBase& getTypeFactory(unsigned char typeCode)
{
    const OxaType type = static_cast<OxaType>(typeCode);
    // The generic lambda is instantiated separately for each tag type, so the static inside it is
    // one factory per T, not one in total.
    return visitValueType(
        type,
        [type](auto tag) -> const OxaTypeFactoryBase& {
            // Built on first use; nothing to destroy at exit, so it outlives every user.
            static const OxaTypeFactory<typename decltype(tag)::Type> factory(valueTypeName(type));
            return factory;
        },
        []() -> const OxaTypeFactoryBase& { throw UnknownTypeException(); });
}

const char* getTypeName(unsigned char typeCode)
{
    const char* name = valueTypeName(static_cast<OxaType>(typeCode));
    return name ? name : "UNKNOWN";
}

} // namespace Kst

/*
 * Expands the value type list twice: into static asserts that stop the build when isKnownType
 * rejects a listed code, and into switch cases that return each code's own spelling, so a name
 * cannot drift from its enumerator.
 */
#include "values/ValueTypeList.h"

namespace Kst {

#define KST_CHECK_KNOWN_(arg, Code, Type)                                                                              \
    static_assert(isKnownType(static_cast<unsigned>(OxaType::Code)), "a listed type code is a known one");
KST_FOR_EACH_VALUE_TYPE(KST_CHECK_KNOWN_, )
#undef KST_CHECK_KNOWN_

const char* valueTypeName(OxaType type)
{
    switch (type) {
#define KST_NAME_CASE_(arg, Code, Type)                                                                                \
    case OxaType::Code:                                                                                                \
        return #Code;
        KST_FOR_EACH_VALUE_TYPE(KST_NAME_CASE_, )
#undef KST_NAME_CASE_
    }
    return nullptr;
}

} // namespace Kst

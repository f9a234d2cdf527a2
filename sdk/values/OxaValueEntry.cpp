/*
 * Turns a runtime type code into a concrete OxaValueEntry<T>: visitValueType hands a generic
 * lambda a tag whose Type is the native type T. One factory allocates the cell on the heap and
 * throws for an unknown code; the other builds it in the caller's storage and answers null
 * instead.
 */
#include "values/OxaValueEntry.h"

#include "base/Exceptions.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"
#include "values/ValueTypeList.h"

#include <new>

namespace Kst {

std::unique_ptr<OxaValueEntryBase> createValueEntry(OxaType type)
{
    return visitValueType(
        type,
        [](auto tag) -> std::unique_ptr<OxaValueEntryBase> {
            return std::make_unique<OxaValueEntry<typename decltype(tag)::Type>>();
        },
        []() -> std::unique_ptr<OxaValueEntryBase> { throw UnknownTypeException(); });
}

// The cell is made by placement new, so its owner ends it with an explicit destructor call, never
// with delete.
OxaValueEntryBase* constructInlineValueEntry(OxaType type, void* storage)
{
    return visitValueType(
        type,
        [storage](auto tag) -> OxaValueEntryBase* {
            typedef typename decltype(tag)::Type T;
            // Tested at compile time, so no placement new is generated for cells that may be
            // larger than the storage.
            if constexpr (IsInlineValue<T>::value)
                return new (storage) OxaValueEntry<T>();
            else
                return nullptr;
        },
        []() -> OxaValueEntryBase* { return nullptr; });
}

} // namespace Kst

#pragma once

#include "values/OxaType.h"

#include <utility>

namespace Kst {

class OxaBigBlock;
class OxaBlock;
class OxaError;
class OxaPercent;
class OxaString;
class OxaUnits;

// The sixteen value types, in type-code order: M(arg, code name, C++ type)
// for each. Everything that exists once per value type is generated from
// this list: explicit instantiations, constructors, type factories and the
// dispatch from a type code to the type.
#define KST_FOR_EACH_VALUE_TYPE(M, arg)                                                                                \
    M(arg, Byte, signed char)                                                                                          \
    M(arg, UByte, unsigned char)                                                                                       \
    M(arg, Word, short)                                                                                                \
    M(arg, UWord, unsigned short)                                                                                      \
    M(arg, Long, int)                                                                                                  \
    M(arg, ULong, unsigned int)                                                                                        \
    M(arg, Float32, float)                                                                                             \
    M(arg, Float64, double)                                                                                            \
    M(arg, Block, OxaBlock)                                                                                            \
    M(arg, String, OxaString)                                                                                          \
    M(arg, Long64, long long)                                                                                          \
    M(arg, ULong64, unsigned long long)                                                                                \
    M(arg, BigBlock, OxaBigBlock)                                                                                      \
    M(arg, Units, OxaUnits)                                                                                            \
    M(arg, Percent, OxaPercent)                                                                                        \
    M(arg, Error, OxaError)

#define KST_VALUE_TYPE_CODE_(arg, Code, Type) OxaType::Code,
// Every type code, in list order.
inline constexpr OxaType valueTypes[] = {KST_FOR_EACH_VALUE_TYPE(KST_VALUE_TYPE_CODE_, )};
#undef KST_VALUE_TYPE_CODE_

#define KST_EXTERN_TEMPLATE_OF_TYPE_(Template, Code, Type) extern template class Template<Type>;
#define KST_TEMPLATE_OF_TYPE_(Template, Code, Type) template class Template<Type>;

// In the header of a class template: its instantiations for every value
// type are made in one source, with KST_INSTANTIATE_FOR_VALUE_TYPES.
#define KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(Template) KST_FOR_EACH_VALUE_TYPE(KST_EXTERN_TEMPLATE_OF_TYPE_, Template)
#define KST_INSTANTIATE_FOR_VALUE_TYPES(Template) KST_FOR_EACH_VALUE_TYPE(KST_TEMPLATE_OF_TYPE_, Template)

// Names a value type for a visitor: visitors are generic lambdas that take
// a ValueTypeTag and read the type from it.
template <typename T>
struct ValueTypeTag
{
    typedef T Type;
};

// The name of a type code ("Float32", ...); null for a code that names no type.
const char* valueTypeName(OxaType type);

// Calls visit with the ValueTypeTag of the type the code names and returns
// its result; for a code that names no type, returns unknown(). Every
// instantiation of visit must return the same type.
template <typename Visit, typename Unknown>
decltype(auto) visitValueType(OxaType type, Visit&& visit, Unknown&& unknown)
{
    switch (type) {
#define KST_VISIT_CASE_(arg, Code, Type)                                                                               \
    case OxaType::Code:                                                                                                \
        return std::forward<Visit>(visit)(ValueTypeTag<Type>());
        KST_FOR_EACH_VALUE_TYPE(KST_VISIT_CASE_, )
#undef KST_VISIT_CASE_
    }
    return std::forward<Unknown>(unknown)();
}

} // namespace Kst

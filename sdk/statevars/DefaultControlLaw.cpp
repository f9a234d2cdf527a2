/*
 * Supplies one shared fallback control law per value type, built from the range that WholeRange
 * gives for that type. SV::getControlLaw() turns to it when the definition returns a null law.
 */
#include "statevars/DefaultControlLaw.h"

#include "laws/UnitFamilies.h"

#include <limits>

namespace Kst {

namespace {

template <typename T>
struct WholeRange
{
    // Only the integer types use this general form, so lowest() equals min(): signed char runs
    // from -128 to 127.
    static T min() { return std::numeric_limits<T>::lowest(); }
    static T max() { return std::numeric_limits<T>::max(); }
};

template <>
struct WholeRange<float>
{
    // Slightly inside the type's finite limits, so a float such as 3.401e38 is finite yet above
    // this maximum.
    static float min() { return -3.4e38f; }
    static float max() { return 3.4e38f; }
};

template <>
struct WholeRange<double>
{
    static double min() { return -1.7e308; }
    static double max() { return 1.7e308; }
};

// Text, blocks and the wrapper types: the empty or zero value at both ends.
template <typename T>
struct EmptyRange
{
    static T min() { return T(); }
    static T max() { return T(); }
};

template <>
struct WholeRange<OxaString> : EmptyRange<OxaString>
{
};
template <>
struct WholeRange<OxaBlock> : EmptyRange<OxaBlock>
{
};
template <>
struct WholeRange<OxaBigBlock> : EmptyRange<OxaBigBlock>
{
};
template <>
struct WholeRange<OxaUnits> : EmptyRange<OxaUnits>
{
};
template <>
struct WholeRange<OxaPercent> : EmptyRange<OxaPercent>
{
};
template <>
struct WholeRange<OxaError> : EmptyRange<OxaError>
{
};

} // namespace

template <typename T>
ControlLaw<T>* defaultControlLaw()
{
    // Built on the first call for each T, and every later call returns the same object. Callers
    // share it and must not delete it.
    static ControlLaw<T> law(noneUnits(), WholeRange<T>::min(), WholeRange<T>::max(), OutValue<T>(), OutValue<T>());
    return &law;
}

// The header only declares the template, so its body is visible here alone. A value type missing
// from this list fails at link time when SV asks for its default law.
template ControlLaw<signed char>* defaultControlLaw<signed char>();
template ControlLaw<unsigned char>* defaultControlLaw<unsigned char>();
template ControlLaw<short>* defaultControlLaw<short>();
template ControlLaw<unsigned short>* defaultControlLaw<unsigned short>();
template ControlLaw<int>* defaultControlLaw<int>();
template ControlLaw<unsigned int>* defaultControlLaw<unsigned int>();
template ControlLaw<float>* defaultControlLaw<float>();
template ControlLaw<double>* defaultControlLaw<double>();
template ControlLaw<OxaBlock>* defaultControlLaw<OxaBlock>();
template ControlLaw<OxaString>* defaultControlLaw<OxaString>();
template ControlLaw<long long>* defaultControlLaw<long long>();
template ControlLaw<unsigned long long>* defaultControlLaw<unsigned long long>();
template ControlLaw<OxaBigBlock>* defaultControlLaw<OxaBigBlock>();
template ControlLaw<OxaUnits>* defaultControlLaw<OxaUnits>();
template ControlLaw<OxaPercent>* defaultControlLaw<OxaPercent>();
template ControlLaw<OxaError>* defaultControlLaw<OxaError>();

} // namespace Kst

#pragma once

#include "values/OxaType.h"

namespace Kst {

// Type codes of definition members; also the tag of a member on a stream.
namespace MemberType {
enum : int
{
    Structure = 0,
    Group = 1,
    If = 2,
    SVDefinition = 3,
    DeviceAbstraction = 4,
    DAReference = 5,
    ObjectDefinition = 6,
    Binding = 7,
    Input = 8,
    Output = 9,
    Layout = 10,
    FromInput = 11,
    ToOutput = 12,
    LayoutDA = 13,
    ToDA = 14,
    FromDA = 15,
    Enum = 16,
    AttributeDefinition = 17,
    AttributeValue = 18,
    DAParameterValue = 19,
    PropertyInstance = 20,
    // Answered by members that carry no code of their own.
    None = 21
};
} // namespace MemberType

// The bit of an object's member-kind mask that leaves out members of this
// type code; the mask starts at the SV definitions, so codes below 3 have none.
inline ULong memberKindBit(int typeCode)
{
    return (typeCode >= MemberType::SVDefinition && typeCode < MemberType::SVDefinition + 32)
               ? (ULong(1) << (typeCode - MemberType::SVDefinition))
               : 0;
}

} // namespace Kst

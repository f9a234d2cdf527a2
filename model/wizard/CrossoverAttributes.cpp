/*
 * Reads the shape of a crossover object from its class attributes and derives two figures from it,
 * the number of outputs and a decimal code. Nothing is cached, so each call reflects the object as
 * it is now.
 */
#include "wizard/CrossoverAttributes.h"

#include "objects/OxaObject.h"

namespace {

// The crossover class's attribute ids.
constexpr Kst::UWord FormatAttributeId = 32768;
constexpr Kst::UWord NumMainCabinetsAttributeId = 32769;
constexpr Kst::UWord NumBandsAttributeId = 32770;
constexpr Kst::UWord SubFormatAttributeId = 32771;
constexpr Kst::UWord NumSubCabinetsAttributeId = 32772;

int attribute(Kst::OxaObject& crossover, Kst::UWord id)
{
    // The attributes are stored as bytes; returning int gives the sums and products below their
    // full range.
    return crossover.getAttributeValue<Kst::UByte>(id);
}

} // namespace

int CrossoverAttributes::format(Kst::OxaObject& crossover)
{
    return attribute(crossover, FormatAttributeId);
}

int CrossoverAttributes::mainCabinets(Kst::OxaObject& crossover)
{
    return attribute(crossover, NumMainCabinetsAttributeId);
}

int CrossoverAttributes::bands(Kst::OxaObject& crossover)
{
    return attribute(crossover, NumBandsAttributeId);
}

int CrossoverAttributes::subFormat(Kst::OxaObject& crossover)
{
    return attribute(crossover, SubFormatAttributeId);
}

int CrossoverAttributes::subCabinets(Kst::OxaObject& crossover)
{
    return attribute(crossover, NumSubCabinetsAttributeId);
}

int CrossoverAttributes::outputCount(Kst::OxaObject& crossover)
{
    // Two main cabinets with two bands and one sub cabinet give 2 x 2 + 1 = 5 outputs.
    return mainCabinets(crossover) * bands(crossover) + subCabinets(crossover);
}

int CrossoverAttributes::code(Kst::OxaObject& crossover)
{
    // Each value gets its own decimal digit: format 1, two cabinets, two bands, sub format 1 and
    // one sub cabinet give 12211. The digits stay separate only while the four lower values are
    // below 10.
    return format(crossover) * 10000 + mainCabinets(crossover) * 1000 + bands(crossover) * 100
           + subFormat(crossover) * 10 + subCabinets(crossover);
}

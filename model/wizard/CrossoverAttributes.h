#pragma once

namespace Kst {
class OxaObject;
} // namespace Kst

// The shape of a crossover of the signal chain, as its class's attributes
// give it: its input format, main cabinets, bands per cabinet, sub format and
// sub cabinets.
class CrossoverAttributes
{
public:
    static int format(Kst::OxaObject& crossover);
    static int mainCabinets(Kst::OxaObject& crossover);
    static int bands(Kst::OxaObject& crossover);
    static int subFormat(Kst::OxaObject& crossover);
    static int subCabinets(Kst::OxaObject& crossover);
    // Outputs it feeds: main cabinets x bands + sub cabinets.
    static int outputCount(Kst::OxaObject& crossover);
    // Format x 10000 + main cabinets x 1000 + bands x 100 + sub format x 10 + sub cabinets.
    static int code(Kst::OxaObject& crossover);
};

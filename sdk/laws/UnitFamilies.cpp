/*
 * Defines one accessor function per unit family, each returning a shared formatter. In a list the
 * first word is the text shown and the rest are accepted as input, so reordering a list changes
 * the display. The same word may mean different things in different families: m is milli in
 * timeUnits, mega in hzUnits and the plain unit in metreUnits.
 */
#include "laws/UnitFamilies.h"

namespace Kst {

// Alias lists in the order None, Kilo, Mega, Milli, Micro.
#define KST_UNIT_FAMILY(fn, none, kilo, mega, milli, micro)                                                            \
    const UnitsFormatter& fn()                                                                                         \
    {                                                                                                                  \
        static const UnitsFormatter f(none, kilo, mega, milli, micro);                                                 \
        return f;                                                                                                      \
    }

// Empty lists add no aliases, so this family has no unit text and accepts no unit word.
KST_UNIT_FAMILY(noneUnits, "", "", "", "", "")
KST_UNIT_FAMILY(hzUnits, "Hz,hz,hertz,Hertz", "kHz,KHz,khz,K,k", "MHz,mhz,M,m", "", "")
KST_UNIT_FAMILY(dbUnits, "dB,db,dBs,dbs", "", "", "", "")
KST_UNIT_FAMILY(dbuUnits, "dBu,dbu", "", "", "", "")
KST_UNIT_FAMILY(timeUnits, "s,S,secs", "", "", "ms,MS,m", "us,US,u")
KST_UNIT_FAMILY(ratioUnits, ":1", "", "", "", "")
KST_UNIT_FAMILY(percentUnits, "%", "", "", "", "")
KST_UNIT_FAMILY(metreUnits, "m,M,meter,metre", "", "", "", "")
KST_UNIT_FAMILY(feetUnits, "ft,FT", "", "", "", "")
KST_UNIT_FAMILY(octaveUnits, "Oct,oct, Ocatave, octave", "", "", "", "")
KST_UNIT_FAMILY(dbPerOctUnits, "dB/Oct", "", "", "", "")
KST_UNIT_FAMILY(degreesUnits, "Degrees, degrees", "", "", "", "")
KST_UNIT_FAMILY(dbPerSecUnits, "dB/s", "", "", "", "")
KST_UNIT_FAMILY(dbfsUnits, "dBFS,dbfs,dBfs,dbFS", "", "", "", "")

#undef KST_UNIT_FAMILY

} // namespace Kst

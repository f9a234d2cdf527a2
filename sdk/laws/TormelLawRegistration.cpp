/*
 * Fills the law registry with one law object for each id of the family. The small helpers build
 * the common kinds (unscaled integers, integers with named values, ten-thousandths and plain
 * text), the other laws are constructed directly, and add passes ownership of each to the
 * registry. Ids are distinct, but a name can repeat, and then the order of the calls matters.
 */
#include "laws/TormelLawRegistration.h"

#include "laws/ControlLawRegistry.h"
#include "laws/TormelControlLaw.h"
#include "laws/TormelDelayControlLaw.h"
#include "laws/TormelGainControlLaw.h"
#include "laws/TormelHexControlLaw.h"
#include "laws/TormelIPAddressControlLaw.h"
#include "laws/TormelInputGainControlLaw.h"
#include "laws/TormelLevelPerSecControlLaw.h"
#include "laws/TormelLogControlLaw.h"
#include "laws/TormelPanControlLaw.h"
#include "laws/TormelPercentControlLaw.h"
#include "laws/TormelRatioControlLaw.h"
#include "laws/TormelRealTimeClockControlLaw.h"
#include "laws/TormelScalarControlLaw.h"
#include "laws/TormelSpeedControlLaw.h"
#include "laws/TormelTimeSpanControlLaw.h"
#include "laws/TormelUnsignedControlLaw.h"
#include "laws/UnitFamilies.h"

#include <initializer_list>
#include <memory>

namespace Kst {

namespace {

// The range is symmetric and leaves out the lowest int, which the logarithmic laws return for a
// display value that has no logarithm.
const int FullMin = -2147483647;
const int FullMax = 2147483647;

using IntOut = OutValue<int>;

// Builds an unscaled law without out values. The named values are optional, and callers pass one
// text for each native value from min to max.
std::unique_ptr<ControlLawBase> plain(const UnitsFormatter& units, int min, int max,
                                      std::initializer_list<const char*> enumTexts = {})
{
    auto law = std::make_unique<TormelControlLaw>(units, min, max, IntOut(), IntOut());
    // The order of the list matters: the texts are added from the lowest value upwards, so
    // swapping two of them would swap the meanings shown to the user.
    for (const char* text : enumTexts)
        law->addEnumString(text);
    return law;
}

std::unique_ptr<ControlLawBase> full(const UnitsFormatter& units = noneUnits())
{
    return plain(units, FullMin, FullMax);
}

// Limits and out values are native words, not display values: 150000 here means 15 units.
std::unique_ptr<ControlLawBase> scalar(const UnitsFormatter& units, int min = FullMin, int max = FullMax,
                                       const IntOut& minOut = IntOut(), const IntOut& maxOut = IntOut())
{
    return std::make_unique<TormelScalarControlLaw>(units, min, max, minOut, maxOut);
}

// Text laws have no numeric range, so both limits are empty strings and neither out value is set.
std::unique_ptr<ControlLawBase> text()
{
    return std::make_unique<ControlLaw<OxaString>>(noneUnits(), OxaString(), OxaString(), OutValue<OxaString>(),
                                                   OutValue<OxaString>());
}

// Takes the law by value, so the caller gives up ownership; the registry receives it by move and
// is its owner from then on.
void add(UWord id, const char* name, std::unique_ptr<ControlLawBase> law)
{
    registerControlLaw(id, std::move(law), OxaString(name));
}

} // namespace

// Ids and names are the keys by which laws are registered, so changing one affects whatever refers
// to it. The calls are not in strict id order, which matters only where a name repeats.
void registerTormelControlLaws()
{
    add(105, "TormelDiscrete", full());
    // The out value lies inside the range, at about -80 dB: (280617 - 100000) / 200000 is 0.903,
    // and -10 * 10^0.903 is about -80. The bottom of the range is much lower, at -800000.
    add(106, "TormelGain", std::make_unique<TormelGainControlLaw>(IntOut(-280617, "-inf"), IntOut()));
    add(107, "TormelDecibels", scalar(dbUnits()));
    add(109, "TormelDecibelsOut", scalar(dbUnits(), FullMin, FullMax, IntOut(0, "out")));
    add(110, "TormelLevel", scalar(dbUnits()));
    add(111, "TormelMute", plain(noneUnits(), 0, 1, {"Unmuted", "Muted"}));
    add(112, "TormelPolarity", plain(noneUnits(), 0, 1, {"Normal", "Inverted"}));
    add(113, "TormelSwitch", plain(noneUnits(), 0, 1, {"Off", "On"}));
    add(114, "TormelGate", plain(noneUnits(), 0, 1, {"Closed", "Open"}));
    add(115, "TormelOnline", plain(noneUnits(), 0, 2, {"Offline", "Pending", "Online"}));
    add(116, "TormelYesNo", plain(noneUnits(), 0, 1, {"No", "Yes"}));
    add(117, "TormelDelay", std::make_unique<TormelDelayControlLaw>());
    // The top of the range, 20 dBu, and the "inf" out value share the native word 200000. The
    // ratio law differs: its out value stands one unit above the range.
    add(118, "TormelCompressorThreshold", scalar(dbuUnits(), FullMin, 200000, IntOut(), IntOut(200000, "inf")));
    add(119, "TormelRatio", std::make_unique<TormelRatioControlLaw>());
    add(120, "TormelFilterShape", full());
    add(121, "TormelFrequency", std::make_unique<TormelLogControlLaw>(hzUnits(), FullMin, FullMax, IntOut(), IntOut()));
    add(122, "TormelPercentage", std::make_unique<TormelPercentControlLaw>());
    add(123, "TormelPEQFilter", full());
    add(124, "TormelFilterSlope", full());
    add(125, "TormelFilterWidth", scalar(octaveUnits()));
    // The range is -15 to 15 dB, and "Notch" stands one native unit below it, so the lowest finite
    // gain keeps its own word.
    add(126, "TormelNotch", scalar(dbUnits(), -150000, 150000, IntOut(-150001, "Notch")));
    add(127, "TormelPhase", scalar(degreesUnits()));
    add(128, "TormelSource", full());
    add(129, "TormelNoiseType", full());
    add(130, "TormelExpanderRatio", full());
    add(131, "TormelSpeed", std::make_unique<TormelSpeedControlLaw>());
    add(132, "TormelCrossoverFilter", full());
    add(133, "TormelMatrixGain", scalar(dbUnits()));
    add(134, "TormelPan", std::make_unique<TormelPanControlLaw>());
    add(135, "TormelRangedPercentage", full());
    add(136, "TormelIPAddress", std::make_unique<TormelIPAddressControlLaw>());
    add(138, "TormelCardInputGain", std::make_unique<TormelInputGainControlLaw>());
    add(900, "TormelSeconds", full(timeUnits()));
    // Signed bytes and words get the same full 32-bit range as longs; the narrower width is not
    // enforced by the law.
    add(902, "TormelSignedByte", full());
    add(903, "TormelSignedWord", full());
    add(905, "TormelLong", full());
    add(901, "TormelByte", std::make_unique<TormelUnsignedControlLaw>());
    add(904, "TormelWord", std::make_unique<TormelUnsignedControlLaw>());
    add(906, "TormelUnsignedLong", std::make_unique<TormelUnsignedControlLaw>());
    add(908, "TormelString", text());
    add(918, "TormelSignalNaming", text());
    add(919, "TormelNamingOverride", text());
    add(920, "TormelChannelSignalName", text());
    // The argument is the minimum digit count: 10 is written as 0xa by the first law and as
    // 0x0000000a by the second.
    add(909, "TormelHex", std::make_unique<TormelHexControlLaw>(0));
    add(910, "TormelHex8", std::make_unique<TormelHexControlLaw>(8));
    add(911, "TormelTk1FreeCycles", full());
    add(912, "TormelFreeMemory", full());
    add(913, "TormelTimeSpan", std::make_unique<TormelTimeSpanControlLaw>());
    add(914, "TormelPercentageControl", full());
    add(915, "TormelTemperature", full());
    add(916, "TormelLevelPerSec", std::make_unique<TormelLevelPerSecControlLaw>());
    add(137, "TormelRealTimeClock", std::make_unique<TormelRealTimeClockControlLaw>());
    // One name, five ids: the last registration decides what the name means.
    add(139, "TormelFreeMemory", full());
    add(140, "TormelFreeMemory", full());
    add(907, "TormelFreeMemory", full());
    add(917, "TormelFreeMemory", full());
}

} // namespace Kst

/*
 * Builds the ready-made control laws and puts them in the registry under fixed ids and names. Each
 * general law is created, given its display values, texts and format, and only then moved into
 * registerControlLaw. The local pointer is empty after that move, so every setting has to come
 * before it.
 */
#include "laws/BuiltInControlLaws.h"

#include "laws/ControlLaw.h"
#include "laws/ControlLawRegistry.h"
#include "laws/LogControlLaw.h"
#include "laws/UnitFamilies.h"

#include <limits>
#include <memory>

namespace Kst {

namespace {

template <typename T>
std::unique_ptr<ControlLaw<T>> plainLaw(const UnitsFormatter& units, T min, T max)
{
    // No out value or out text is supplied for either end.
    return std::make_unique<ControlLaw<T>>(units, min, max, OutValue<T>(), OutValue<T>());
}

template <typename T>
void registerPlain(UWord id, const char* name, T min, T max)
{
    registerControlLaw(id, plainLaw<T>(noneUnits(), min, max), name);
}

void addFrequencies(ControlLaw<float>& law)
{
    law.addDisplayValues()(20)(1000)(5000)(20000)(100)(2000)(10000)(50)(500)(200);
}

void addGains(ControlLaw<float>& law)
{
    law.addDisplayValues()(0)(-50)(50)(-20)(20)(-10)(10);
}

} // namespace

void registerBuiltInControlLaws()
{
    // The value type is named explicitly, so the int literals convert to it instead of deciding
    // it.
    registerPlain<signed char>(1500, "BYTE", -128, 127);
    registerPlain<unsigned char>(1501, "UBYTE", 0, 255);
    registerPlain<short>(1502, "WORD", -32768, 32767);
    registerPlain<unsigned short>(1503, "UWORD", 0, 65535);
    // As a literal the minimum would be a minus applied to 2147483648, which does not fit int.
    registerPlain<int>(1504, "LONG", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    registerPlain<unsigned int>(1505, "ULONG", 0u, 4294967295u);
    // Both ends are finite, so limiting to this range turns an infinity into 3.4e38 with its sign.
    registerPlain<float>(1506, "FLOAT32", -3.4e38f, 3.4e38f);
    registerPlain<double>(1507, "FLOAT64", -1.7e308, 1.7e308);
    registerPlain<long long>(1510, "LONG64", std::numeric_limits<long long>::min(),
                             std::numeric_limits<long long>::max());
    registerPlain<unsigned long long>(1511, "ULONG64", 0ull, std::numeric_limits<unsigned long long>::max());
    // Text has no numeric order and limit returns early for it, so the empty ends restrict
    // nothing.
    registerPlain<OxaString>(1509, "STRING", OxaString(), OxaString());
    registerPlain<OxaBlock>(1508, "BLOCK", OxaBlock(), OxaBlock());
    registerPlain<OxaBigBlock>(1512, "BIGBLOCK", OxaBigBlock(), OxaBigBlock());
    registerPlain<OxaUnits>(1513, "UNITS", OxaUnits(-1.7e308), OxaUnits(1.7e308));
    registerPlain<OxaPercent>(1514, "PERCENT", OxaPercent(-1.7e308), OxaPercent(1.7e308));
    registerPlain<OxaError>(1515, "ERROR", OxaError(0), OxaError(0));

    auto onOff = plainLaw<signed char>(noneUnits(), 0, 1);
    // The texts are picked by the truncated display value, so their order matters: 0 shows "Off"
    // and 1 shows "On".
    onOff->addEnumStrings()("Off")("On");
    registerControlLaw(1600, std::move(onOff), "OnOff");

    auto linearGain = plainLaw<float>(dbUnits(), -200.0f, 200.0f);
    addGains(*linearGain);
    linearGain->getFormat().setPrecision(1);
    linearGain->getFormat().setStripZeros(false);
    registerControlLaw(1606, std::move(linearGain), "LinearGain");

    // Held through the base type, so the steps from here on are those of a plain law.
    std::unique_ptr<ControlLaw<float>> frequency =
        std::make_unique<LogControlLaw<float>>(hzUnits(), 0.0f, 96000.0f, OutValue<float>(), OutValue<float>());
    addFrequencies(*frequency);
    frequency->getFormat().setPrecision(1);
    registerControlLaw(1601, std::move(frequency), "FloatFrequency");

    // Same range and display values as law 1601, but with the plain linear position: 24000 Hz sits
    // at 24000 / 96000 = 0.25.
    auto linearFrequency = plainLaw<float>(hzUnits(), 0.0f, 96000.0f);
    addFrequencies(*linearFrequency);
    linearFrequency->getFormat().setPrecision(1);
    registerControlLaw(1611, std::move(linearFrequency), "LinearFloatFrequency");

    auto linearPercent = plainLaw<float>(percentUnits(), -3.4e38f, 3.4e38f);
    linearPercent->getFormat().setPrecision(1);
    registerControlLaw(1610, std::move(linearPercent), "LinearPercent");

    // The lower end is 0, so a negative time entered as a display value becomes 0.
    auto time = plainLaw<float>(timeUnits(), 0.0f, 3.4e38f);
    time->getFormat().setPrecision(6);
    registerControlLaw(1604, std::move(time), "Time");

    // Set up like LinearGain, but with dBu units and a range five times as wide.
    auto linearDbu = plainLaw<float>(dbuUnits(), -1000.0f, 1000.0f);
    addGains(*linearDbu);
    linearDbu->getFormat().setPrecision(1);
    linearDbu->getFormat().setStripZeros(false);
    registerControlLaw(1612, std::move(linearDbu), "LineardBu");
}

} // namespace Kst

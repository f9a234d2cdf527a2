/*
 * Builds the Zel laws block by block and hands each finished law to the registry. A block picks
 * the unit family, the limits and any texts for the ends of the range, then sets the number
 * format, snap rows or step, display values and validators as that law needs them. The helpers in
 * the unnamed namespace hold the repeated parts of this recipe. Registration ends a block, because
 * it gives the law away and the local pointer is null afterwards.
 */
#include "laws/ZelLawRegistration.h"

#include "laws/ControlLawRegistry.h"
#include "laws/IllegalRange.h"
#include "laws/SnapDisplayUnits.h"
#include "laws/SnapUnits.h"
#include "laws/UnitFamilies.h"
#include "laws/zelDelayControlLaw.h"
#include "laws/zelLongTimeControlLaw.h"
#include "laws/zelMcAgcLimThrMeterLaw.h"
#include "laws/zelMcControlLaw.h"
#include "laws/zelRecallListControlLaw.h"
#include "laws/zelUnitFamilies.h"

#include <initializer_list>
#include <memory>

namespace Kst {

namespace {

using Zel = zelMcControlLaw<float>;
using FloatOut = OutValue<float>;
using ByteOut = OutValue<unsigned char>;

// No upper limit of its own: the float nearest to 3.4e38.
const float NoMax = 3.4e38f;

// One snap row as written in the tables below. Leaving out the third member gives an ordinary row,
// so {100, 0.1} is limit 100 and step 0.1 with no split.
struct Row
{
    double limit;
    double step;
    bool split = false;
};

// A split row: a snap point between two ranges, serving none itself; its step
// is kept but never used.
Row split(double limit, double step = 0.0)
{
    return Row{limit, step, true};
}

// Passing a default FloatOut as minOut lets a caller set the upper one alone, as zelRatio does.
std::unique_ptr<Zel> zel(const UnitsFormatter& units, float min, float max, const FloatOut& minOut = FloatOut(),
                         const FloatOut& maxOut = FloatOut())
{
    return std::make_unique<Zel>(units, min, max, minOut, maxOut);
}

// Precision of the law's own format; trailing zeros stripped unless asked not to.
void setFormat(ControlLawBase& law, int precision, bool strip = true)
{
    law.getFormat().setPrecision(precision);
    law.getFormat().setStripZeros(strip);
}

// Rows are added in list order; the tables here are written with rising limits.
void addSnapRows(Zel& law, std::initializer_list<Row> rows)
{
    for (const Row& row : rows)
        law.addSnapRow(zelSnapRow{row.limit, row.step, row.split});
}

// The numbers are in display units, and are passed on in the order written, which need not be
// ascending.
void addValues(ControlLaw<float>& law, std::initializer_list<double> displayValues)
{
    auto adder = law.addDisplayValues();
    for (double value : displayValues)
        adder(value);
}

// The law's table is handed over at this call, so the rows, and any snap scale, belong before it.
// The blocks below keep that order.
void snapOnOwnTable(Zel& law)
{
    law.addValidator(std::make_unique<SnapDisplayUnits<float>>(law.getSnapTable()));
}

// Adds a validator and leaves the law's own step alone. Blocks that want both also call
// setSnapStep, and the two numbers then have to be changed together.
void snapOnStep(Zel& law, double step)
{
    law.addValidator(std::make_unique<SnapDisplayUnits<float>>(step));
}

// Crossover and EQ frequencies: values just above 0 go to the bottom, values
// above the audio band to the top, the rest onto the law's frequency grid.
void frequencyValidators(Zel& law, float bottom, float top)
{
    law.addValidator(std::make_unique<IllegalRange<float>>(0.0f, bottom, 0));
    law.addValidator(std::make_unique<IllegalRange<float>>(top, NoMax, 1));
    snapOnOwnTable(law);
}

// The step grows tenfold per decade, 0.1, 1, 10 and 100, so the grid stays about equally fine
// relative to the frequency. The first row repeats the step of the second, and just the two end
// limits differ between laws.
void frequencyRows(Zel& law, double first, double last)
{
    addSnapRows(law, {{first, 0.1}, {100, 0.1}, {1000, 1}, {10000, 10}, {last, 100}});
}

// Takes ownership of the law and moves it on to the registry, so a caller cannot configure it any
// further.
void add(UWord id, const char* name, std::unique_ptr<ControlLawBase> law)
{
    registerControlLaw(id, std::move(law), OxaString(name));
}

} // namespace

void registerZelControlLaws()
{
    {
        // A plain byte law whose values 0, 1 and 2 have the three texts, in that order.
        auto law = std::make_unique<ControlLaw<unsigned char>>(noneUnits(), 0, 2, ByteOut(), ByteOut());
        law->addEnumStrings()("Under")("Knee")("Over");
        add(2505, "zelRqm16LimiterThresholdMeterControlLaw", std::move(law));
    }
    {
        auto law = zel(noneUnits(), 0.0f, 2.0f);
        law->addEnumStrings()("Off")("On")("Maybe");
        law->addValidator(std::make_unique<SnapDisplayUnits<float>>());
        add(2707, "zelAutoEqPeqType", std::move(law));
    }
    {
        auto law = std::make_unique<zelDelayControlLaw>();
        setFormat(*law, 2);
        // Limits and steps count units of 10 microseconds. The steps are whole numbers of 48 kHz
        // samples: 2.0833 units are 20.833 microseconds or 1 sample, 6.25 are 3 samples, 25 are
        // 12, and 100 are 48 samples or 1 ms. The last limit, 100000, is one second and equals the
        // law's maximum.
        addSnapRows(*law, {{0, 2.0833332538604736},
                           {100.00000762939453, 2.0833332538604736},
                           {1000, 6.250000476837158},
                           {10000, 25.000001907348633},
                           {100000, 100.00000762939453}});
        // One sample period at 48 kHz, in seconds.
        law->addValidator(std::make_unique<SnapUnits<float>>(1.0 / 48000.0));
        add(2700, "zelDelay", std::move(law));
    }
    {
        auto law = zel(ratioUnits(), 1.0f, 100.0f, FloatOut(), FloatOut(100.0f, "Inf:1"));
        setFormat(*law, 1);
        // The split at 70 lies halfway between 40 and 100, and the step of 60 is the whole gap
        // between them, so the table has no ordinary limit between 40 and the top value, which
        // carries the text Inf:1.
        addSnapRows(*law, {{1, 0.1}, {2, 0.1}, {4, 0.2}, {15, 1}, {40, 5}, split(70, 0.1), {100, 60}});
        snapOnOwnTable(*law);
        add(2701, "zelRatio", std::move(law));
    }
    {
        auto law = zel(noneUnits(), 1.0f, 15.0f);
        setFormat(*law, 1);
        // The ratio is written the other way round from zelRatio: a leading 1: in place of the
        // unit :1.
        law->setLeadingText("1:");
        addSnapRows(*law, {{1, 0.1}, {2, 0.1}, {4, 0.2}, {15, 1}});
        snapOnOwnTable(*law);
        add(2717, "zelRatioNG", std::move(law));
    }
    {
        // The limits 15.9 and 20100 lie just outside the 16 to 20000 band given to the validators.
        // The lower one carries the text Out.
        auto law = zel(hzUnits(), 15.9f, 20100.0f, FloatOut(15.9f, "Out"));
        setFormat(*law, 2);
        law->setLogPosition(true);
        frequencyRows(*law, 15.9, 20100);
        addValues(*law, {16, 1000, 5000, 20000, 100, 2000, 10000, 50, 500, 200});
        frequencyValidators(*law, 16.0f, 20000.0f);
        add(2702, "zelCrossOverFrequency", std::move(law));
    }
    {
        // The same range, grid and values as zelCrossOverFrequency, but here Out belongs to the
        // upper limit. A change to the shared band has to be made in both blocks.
        auto law = zel(hzUnits(), 15.9f, 20100.0f, FloatOut(), FloatOut(20100.0f, "Out"));
        setFormat(*law, 2);
        law->setLogPosition(true);
        frequencyRows(*law, 15.9, 20100);
        addValues(*law, {16, 1000, 5000, 20000, 100, 2000, 10000, 50, 500, 200});
        frequencyValidators(*law, 16.0f, 20000.0f);
        add(2721, "zelCrossOverFrequencyLP", std::move(law));
    }
    {
        // Neither end has an out text here, and the validators get the law's own limits as their
        // band.
        auto law = zel(hzUnits(), 20.0f, 22000.0f);
        setFormat(*law, 2);
        law->setLogPosition(true);
        frequencyRows(*law, 20, 22000);
        addValues(*law, {20, 1000, 5000, 22000, 100, 2000, 10000, 50, 500, 200});
        frequencyValidators(*law, 20.0f, 22000.0f);
        add(2706, "zelPeqFrequency", std::move(law));
    }
    {
        auto law = zel(hzUnits(), 0.0f, 20000.0f, FloatOut(0.0f, "-"));
        setFormat(*law, 2, false);
        law->setLogPosition(true);
        // The rows are added without frequencyValidators, so this block puts no validator on the
        // law.
        frequencyRows(*law, 0, 20000);
        addValues(*law, {20, 1000, 5000, 20000, 100, 2000, 10000, 50, 500, 200});
        add(2708, "zelHwlFrequency", std::move(law));
    }
    {
        // The dash stands at the top, 0 dB, whereas zelHwlFrequency has it at the bottom.
        auto law = zel(dbUnits(), -200.0f, 0.0f, FloatOut(), FloatOut(0.0f, "-"));
        setFormat(*law, 1);
        law->setSnapStep(0.1);
        snapOnStep(*law, 0.1);
        add(2709, "zelHwlGain", std::move(law));
    }
    {
        auto law = std::make_unique<ControlLaw<float>>(noneUnits(), 0.0f, 200.0f, FloatOut(0.0f, "-"), FloatOut());
        setFormat(*law, 1);
        add(2710, "zelHwlQ", std::move(law));
    }
    {
        auto law = zel(hzUnits(), 28.0f, 500.0f, FloatOut(28.0f, "Off"));
        setFormat(*law, 0);
        addSnapRows(*law, {{28, 2}, {60, 2}, {120, 5}, {240, 10}, {500, 20}});
        snapOnOwnTable(*law);
        add(2723, "zelHwlhp", std::move(law));
    }
    {
        auto law = zel(dbUnits(), -200.0f, 200.0f);
        setFormat(*law, 1, false);
        law->setSnapStep(0.1);
        addValues(*law, {0, -50, 50, -20, 20, -10, 10});
        snapOnStep(*law, 0.1);
        add(2703, "zelLinearGain", std::move(law));
    }
    {
        // The coarse twin of zelLinearGain: same range and values, but whole decibels, so step,
        // validator and precision all change together.
        auto law = zel(dbUnits(), -200.0f, 200.0f);
        setFormat(*law, 0, false);
        law->setSnapStep(1.0);
        addValues(*law, {0, -50, 50, -20, 20, -10, 10});
        snapOnStep(*law, 1.0);
        add(2724, "zelLinearGain1", std::move(law));
    }
    {
        auto law = zel(noneUnits(), 0.1f, 128.0f);
        setFormat(*law, 3);
        // From 16 up, each split sits halfway between two limits and the next step is the full
        // gap: 24 lies between 16 and 32, with step 16; 48 between 32 and 64, with step 32; 96
        // between 64 and 128, with step 64. A new limit in this part needs its split and step
        // worked out the same way.
        addSnapRows(*law, {{0.1, 0.001},
                           {0.2, 0.002},
                           {0.4, 0.004},
                           {1, 0.008},
                           {2, 0.02},
                           {4, 0.04},
                           {10, 0.08},
                           {16, 0.2},
                           split(24),
                           {32, 16},
                           split(48),
                           {64, 32},
                           split(96),
                           {128, 64}});
        snapOnOwnTable(*law);
        add(2704, "zelFilterQ", std::move(law));
    }
    {
        auto law = zel(noneUnits(), 3.0f, 15.0f);
        setFormat(*law, 3);
        // Each gap between limits is a whole number of the upper row's steps: 3 to 4.2 is 8 of
        // 0.15, 4.2 to 6 is 9 of 0.2, 6 to 10.5 is 15 of 0.3, and 10.5 to 15 is 9 of 0.5.
        addSnapRows(*law, {{3, 0.01}, {4.2, 0.15}, {6, 0.2}, {10.5, 0.3}, {15, 0.5}});
        snapOnOwnTable(*law);
        add(2705, "zelFilterSlope", std::move(law));
    }
    {
        // No snap rows or validators are added, because this law rounds to its own grid in
        // validate and bump.
        auto law = std::make_unique<zelLongTimeControlLaw>();
        setFormat(*law, 1);
        add(2711, "zelLongTime", std::move(law));
    }
    {
        auto law = zel(zelMsUnits(), 0.0f, NoMax);
        setFormat(*law, 1, false);
        law->setSnapStep(0.1);
        addSnapRows(*law, {{0.1, 0.1}, {10, 0.1}, {30, 0.2}, {100, 0.5}, {360, 1}});
        snapOnOwnTable(*law);
        add(2712, "zelTimeMs01", std::move(law));
    }
    {
        auto law = zel(zelMsUnits(), 0.0f, NoMax);
        setFormat(*law, 1);
        snapOnStep(*law, 1.0);
        add(2713, "zelTimeMs", std::move(law));
    }
    {
        auto law = zel(timeUnits(), 0.0f, NoMax);
        setFormat(*law, 1);
        law->setSnapStep(0.1);
        snapOnStep(*law, 0.1);
        add(2714, "zelTimeS", std::move(law));
    }
    {
        // Shown as 365 - value: a faster release has the smaller native value.
        auto law = zel(dbPerSecUnits(), 5.0f, 360.0f);
        setFormat(*law, 1);
        // Snap scale and display scale use the same mirror. The range maps onto itself because 5 +
        // 360 = 365: native 5 shows 360 and native 360 shows 5. Changing a limit means changing
        // the offset in both calls.
        law->setSnapScale(-1.0, 365.0);
        law->setScaleOffset(-1.0, 365.0);
        addSnapRows(*law, {{5, 1}, {50, 1}, {150, 2}, {360, 5}});
        snapOnOwnTable(*law);
        add(2715, "zelRelease", std::move(law));
    }
    {
        auto law = zel(dbPerSecUnits(), 0.1f, 10.0f);
        setFormat(*law, 1, false);
        law->setSnapStep(0.1);
        // Mirrored like zelRelease, with offset 10.1 = 0.1 + 10, so native 0.1 shows 10.0 and
        // native 10 shows 0.1.
        law->setSnapScale(-1.0, 10.1);
        law->setScaleOffset(-1.0, 10.1);
        snapOnStep(*law, 0.1);
        add(2716, "zelRelease_01_10", std::move(law));
    }
    {
        auto law = std::make_unique<zelMcAgcLimThrMeterLaw<unsigned char>>(noneUnits(), 0, 2, ByteOut(), ByteOut());
        // The values 1 and 2 share a text on purpose of the table: three entries are needed to
        // cover 0 to 2.
        law->addEnumStrings()("Under")("Over")("Over");
        add(2718, "zelGateThresholdMeter", std::move(law));
    }
    {
        auto law = zel(dbUnits(), 0.0f, 120.0f, FloatOut(), FloatOut(120.0f, "Inf"));
        setFormat(*law, 0, false);
        snapOnStep(*law, 1.0);
        add(2719, "zelMaxAtten", std::move(law));
    }
    {
        auto law = zel(dbUnits(), -200.0f, 200.0f);
        setFormat(*law, 1, false);
        addSnapRows(*law, {{-120, 1}, {-30, 1}, {-10, 0.5}, {6, 0.2}});
        // Position rows pair a level with a place on the control's travel from 0 to 1. The upper
        // half covers just the 16 dB from -10 to 6, while the 90 dB from -120 to -30 get one
        // eighth.
        law->addPositionRow({-120, 0});
        law->addPositionRow({-30, 0.125});
        law->addPositionRow({-10, 0.5});
        law->addPositionRow({6, 1});
        addValues(*law, {0, -30, 30, -10, 10, 6, 6});
        snapOnOwnTable(*law);
        add(2500, "Rqm16LevelGain", std::move(law));
    }
    {
        auto law = zel(zelDegUnits(), -180.0f, 0.0f);
        setFormat(*law, 0, false);
        // Steps of 5 over -180 to 0 give 37 settings, both ends included.
        law->setSnapStep(5.0);
        snapOnStep(*law, 5.0);
        add(2720, "zelPhase", std::move(law));
    }
    {
        auto law = std::make_unique<zelRecallListControlLaw>();
        setFormat(*law, 0);
        law->setSnapStep(1.0);
        snapOnStep(*law, 1.0);
        add(2722, "zelRecallList", std::move(law));
    }
}

} // namespace Kst

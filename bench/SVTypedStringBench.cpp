/*
 * Measures a single float state variable by itself: setting it from text, reading it as text and
 * setting it from a float. GainDefinition supplies the fixed properties and the dB law, and GainSv
 * joins it to an active object under a root that ignores change notices. Each benchmark builds its
 * own GainSv before timing, and the three share the one static law. The float set is the baseline
 * for the text set and also reports heap allocations.
 */
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/ControlLawStringFormat.h"
#include "laws/UnitFamilies.h"
#include "objects/OxaObject.h"
#include "statevars/ISVDefinition.h"
#include "statevars/SV.h"

#include "../tests/support/FakeVD.h"
#include "../tests/support/HandOver.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace Kst;

// A gain law in dB from -100 to 20 with "-inf" below the range.
ControlLaw<float>& gainLaw()
{
    // Static because the definition hands out pointers and references to this law, which have to
    // stay valid as long as any state variable uses them.
    static ControlLaw<float> law(dbUnits(), -100.0f, 20.0f, OutValue<float>(-101.0f, "-inf"), OutValue<float>());
    return law;
}

class GainDefinition : public ISVDefinition<float>
{
public:
    explicit GainDefinition(OxaObject* owner)
        : m_owner(owner)
    {
    }

    int getIndex() const override { return 0; }
    UWord getId() const override { return 1; }
    bool isInGroupOfKind(int) const override { return false; }
    UWord getControlLawId() const override { return 1; }
    ControlLawBase* getControlLawBase() const override { return &gainLaw(); }
    OxaString getName() const override { return "Gain"; }
    OxaString getNameForId(UWord) const override { return "Gain"; }
    OxaString getAlias() const override { return OxaString(); }
    ULong getFlags() const override { return 0x50000; }
    UWord getInstanceFlags() const override { return 7; }
    const EnumList& getEnumList() const override { return gainLaw().getEnumStrings(); }
    OxaObject* getOwner() const override { return m_owner; }
    // Knows no variables, so a lookup gives back the caller's fallback whatever the name.
    OxaValue findVariable(const OxaString&, const OxaValue& fallback) const override { return fallback; }
    VariableMap getVariables() const override { return VariableMap(); }
    float getDefault() const override { return 0.0f; }
    // Narrower than the law, which runs from -100 to 20. The values used below, -12.5 and 3.25,
    // lie inside both ranges, so no limit comes into play.
    float getMin() const override { return -80.0f; }
    float getMax() const override { return 10.0f; }
    ControlLaw<float>* getControlLaw() const override { return &gainLaw(); }

private:
    OxaObject* m_owner;
};

// The top of a small tree: ends the walks that climb from its children
// without recording them.
class Root : public KstTest::FakeVD
{
public:
    Root()
        : KstTest::FakeVD(1, "Preset")
    {
    }
    void onChildSvChange(OxaObject*, SVBase*, bool, const GlobalAddress&) override {}
    // The value arrives by reference and is left as it is, so the root neither corrects nor
    // refuses a change.
    void validateChildSvChange(OxaObject*, SVBase*, OxaValue&, const GlobalAddress&) override {}
};

// An active object without callbacks under its root.
struct GainSv
{
    GainSv()
        : owner(KstTest::addChild(root, std::make_unique<OxaObject>(1, 1700, "Gain1", nullptr)))
        , definition(owner)
        , sv(&definition, 1)
    {
        root.setActive(true);
        sv.initValue(0.0f);
    }

    // The order of these members matters: owner is created in root, definition needs owner, and sv
    // points at definition. Destruction runs backwards, so sv goes before the things it refers to.
    Root root;
    OxaObject* owner;
    GainDefinition definition;
    SV<float> sv;
};

void setValueStringGain(benchmark::State& state)
{
    GainSv gain;
    const InternalAddress requester;
    // One text has a space before the unit and the other has none, so both spellings are parsed.
    // The index i++ & 1u alternates between 0 and 1, which makes each set a change of value.
    const OxaString texts[2] = {"-12.5dB", "3.25 dB"};
    unsigned i = 0;
    for (auto _ : state) {
        gain.sv.setValueString(texts[i++ & 1u], requester, true);
        benchmark::DoNotOptimize(gain.sv);
    }
}
BENCHMARK(setValueStringGain);

void getValueStringGain(benchmark::State& state)
{
    GainSv gain;
    const InternalAddress requester;
    const ControlLawStringFormat format(6, 0x30001);
    // Set once outside the loop, so the passes time the formatting of an unchanged value.
    gain.sv.setValue(-12.5f, requester, false);
    for (auto _ : state) {
        OxaString text = gain.sv.getValueString(requester, format, true);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(getValueStringGain);

// The native set path, for comparison; reports heap allocations per set.
void setValueGain(benchmark::State& state)
{
    GainSv gain;
    const InternalAddress requester;
    const float values[2] = {-12.5f, 3.25f};
    unsigned i = 0;
    const long before = BenchAllocations::count.load();
    for (auto _ : state) {
        gain.sv.setValue(values[i++ & 1u], requester, true);
        benchmark::DoNotOptimize(gain.sv);
    }
    // Computed after the loop, when iterations() gives the completed count: 2000 allocations over
    // 1000 sets show as 2.
    state.counters["allocs/set"] =
        static_cast<double>(BenchAllocations::count.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(setValueGain);

} // namespace

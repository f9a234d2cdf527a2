/*
 * Measures a typed float set on a state variable whose object has three callbacks attached, and
 * reports heap allocations per set beside the time. The callbacks do no more than count their
 * calls, so the figure shows the cost of the set and its notifications. The tree, the callbacks
 * and a first set are finished before the allocation counter is read, which keeps set-up out of
 * both figures.
 */
#include "addresses/InternalAddress.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"

#include "../tests/support/FakeFloatSV.h"
#include "../tests/support/FakeVD.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

class CountingCallback : public Kst::ObjectCallback
{
public:
    CountingCallback(bool keyed, Kst::UWord svId)
        : m_keyed(keyed)
        , m_svId(svId)
    {
    }
    void svChanged(Kst::OxaObject*, Kst::SVBase*, bool, const Kst::GlobalAddress&) override { ++calls; }
    bool hasSvId() override { return m_keyed; }
    Kst::UWord getSvId() override { return m_svId; }
    long calls = 0;

private:
    bool m_keyed;
    Kst::UWord m_svId;
};

// A float SV of an active object under its root, with two generic callbacks
// and one keyed to the SV, set through the object's typed setter.
void BM_SetFloatSvWithThreeCallbacks(benchmark::State& state)
{
    KstTest::FakeVD vd(1, "Preset");
    vd.recording = false;
    auto ownedObject = std::make_unique<Kst::OxaObject>(5, 1700, "Gain1", nullptr);
    // The raw pointer is taken before the move, because ownedObject is empty once the VD has taken
    // the object.
    auto* object = ownedObject.get();
    vd.addChild(std::move(ownedObject));
    object->addSv(std::make_unique<KstTest::FakeFloatSV>(object, 3), "Level");
    vd.setActive(true);
    CountingCallback a(false, 0), b(false, 0), c(true, 3);
    object->addCallback(&a);
    object->addCallback(&b);
    object->addCallback(&c);
    const Kst::InternalAddress requester;

    float value = 0.0f;
    object->setSvValue<float>(3, value, requester);
    const long before = BenchAllocations::count.load();
    for (auto _ : state) {
        // Moves the value on, so the first passes send 0.25, 0.5 and 0.75 instead of repeating one
        // number.
        value += 0.25f;
        object->setSvValue<float>(3, value, requester);
    }
    const long allocations = BenchAllocations::count.load() - before;
    // kAvgIterations divides the total by the iteration count: 3000 allocations over 1000 passes
    // show as 3.
    state.counters["allocs_per_set"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(c.calls);
}
BENCHMARK(BM_SetFloatSvWithThreeCallbacks);

} // namespace

// The link's hand-off between its socket thread and the GUI thread, alone:
// records of 100 state variables put one by one and taken after every 100
// (a window that keeps up). "allocs_per_record" counts the calls of operator
// new per record (its place in the queue; Qt's own containers allocate
// elsewhere and are not counted).
#include "../AllocationCount.h"
#include "link/LinkHandOff.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int StateVariables = 100;

void BM_HandOffRecords(benchmark::State& state)
{
    std::vector<DataFromDevice> records;
    for (int i = 0; i < StateVariables; ++i)
        records.emplace_back("GEQ1", QStringLiteral("Band_%1").arg(i), "%", "-3.5", "subr");
    LinkHandOff handOff(4096, 32 * 1024 * 1024);
    long delivered = 0;
    const long before = BenchAllocations::count.load();
    for (auto _ : state) {
        for (const DataFromDevice& record : records)
            handOff.put(LinkReport::record(record));
        for (const LinkReport& report : handOff.take())
            delivered += report.data().value.size();
    }
    const long allocations = BenchAllocations::count.load() - before;
    benchmark::DoNotOptimize(delivered);
    const double perIteration = StateVariables;
    state.SetItemsProcessed(state.iterations() * StateVariables);
    state.counters["allocs_per_record"] = static_cast<double>(allocations) / (state.iterations() * perIteration);
}
BENCHMARK(BM_HandOffRecords);

} // namespace

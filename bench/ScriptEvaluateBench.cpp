/*
 * Measures how long the script manager takes to turn an expression into a number. One benchmark
 * looks up a variable through a context, one evaluates a constant with no context, and one uses a
 * new text on each pass. The manager is created and started before timing in all three.
 */
#include "definitions/ScriptVariableContext.h"
#include "scripting/ScriptManager.h"
#include "values/OxaValue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An object-like context answering one attribute, as a count expression sees it.
class ChannelContext : public Kst::ScriptVariableContext
{
public:
    // Answers 8 for whatever name is asked, so it is hasVariable that limits the context to
    // NumChans. NumChans*2 therefore comes to 16.
    Kst::OxaValue getVariable(const Kst::OxaString&) override { return Kst::OxaValue(static_cast<unsigned char>(8)); }
    bool hasVariable(const Kst::OxaString& name) override { return name == "NumChans"; }
    Kst::ScriptVariableContext* getParentContext() override { return nullptr; }
};

void BM_EvaluateCountExpression(benchmark::State& state)
{
    Kst::ScriptManager manager;
    manager.startup();
    ChannelContext context;
    const Kst::OxaString expression = "NumChans*2";
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.evaluateNumber(expression, &context, 0.0));
}
BENCHMARK(BM_EvaluateCountExpression);

void BM_EvaluateConstantExpression(benchmark::State& state)
{
    Kst::ScriptManager manager;
    manager.startup();
    const Kst::OxaString expression = "16";
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.evaluateNumber(expression, nullptr, 0.0));
}
BENCHMARK(BM_EvaluateConstantExpression);

// Every text new: the cost of compiling, which the chunk cache saves.
void BM_EvaluateDistinctExpressions(benchmark::State& state)
{
    Kst::ScriptManager manager;
    manager.startup();
    ChannelContext context;
    long long i = 0;
    // The counter is raised before use, so the texts run NumChans*1, NumChans*2 and so on, with
    // results 8, 16 and upwards.
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.evaluateNumber("NumChans*" + std::to_string(++i), &context, 0.0));
}
BENCHMARK(BM_EvaluateDistinctExpressions);

} // namespace

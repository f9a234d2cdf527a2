/*
 * Measures three operations on a running model: loading the default preset, reconfiguring to the
 * same chain, and rebuilding the chain alone. RunningModel writes a presets database in a
 * temporary folder, points the model paths at it and starts the device; its destructor takes these
 * down again. The first two benchmarks go through the command registry as a client request would,
 * while the third calls the chain directly with a build result saved beforehand. Console output is
 * captured throughout and emptied after each pass.
 */
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/MoravexConfig.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Keeps the model's diagnostic lines out of the report.
struct QuietOutput
{
    QuietOutput()
        : previous(std::cout.rdbuf(sink.rdbuf()))
    {
    }
    // The old buffer has to go back before sink is destroyed, or std::cout would keep a pointer to
    // a dead buffer.
    ~QuietOutput() { std::cout.rdbuf(previous); }
    // Declared before previous because members are initialised in declaration order, and the
    // initialiser of previous already uses this stream's buffer.
    std::ostringstream sink;
    std::streambuf* previous;
};

// The shipped default chain without the feedback-suppression column, whose
// class the model does not have yet.
Json::Value defaultBuilderConfig()
{
    std::ifstream file(std::string(MORAVEX_RESOURCES_DIR) + "/FactoryPresets/76.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    Json::Value preset;
    parseJsonText(text.str(), preset, false);
    Json::Value config = preset["BuilderConfig"];
    Json::Value& hwl = config["Columns"][2];
    // Starts at 1, so entry 0 stays and the others become null. Nothing is removed, so the column
    // keeps its length and the columns after it keep their index.
    for (Json::ArrayIndex row = 1; row < hwl.size(); ++row)
        hwl[row] = Json::Value();
    return config;
}

// A running model over a presets database of its own whose row "5" holds the default chain.
class RunningModel
{
public:
    RunningModel()
    {
        char folderName[] = "/tmp/preset-load-bench-XXXXXX";
        // mkdtemp writes the final name over the X characters, which is why folderName is a
        // writable array and not a pointer to a literal.
        m_folder = mkdtemp(folderName);
        const std::string database = (m_folder / "Presets.db").string();
        SQLiteKeyedTable table(database, "Presets", "NameID");
        Json::Value layout;
        parseJsonText(R"({"keyID":"NameID","BuilderConfig":"","PresetName":"","Settings":""})", layout, false);
        table.createTable(layout);
        Json::Value row(Json::objectValue);
        row["BuilderConfig"] = defaultBuilderConfig();
        row["PresetName"] = "Default";
        row["Settings"] = Json::Value(Json::objectValue);
        table.insertOrReplace("5", row);
        // Closed before the model starts, because the model is given the same database file on the
        // next line.
        table.close();
        setModelPaths(ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", database));
        onModelThreadStarted();
        Kst::Device* device = startModelDevice();
        m_config = dynamic_cast<MoravexConfig*>(&findChildObject(*device->getNode().getNodeVD(), "Config"));
    }
    ~RunningModel()
    {
        // The device stops first and the folder goes last, since the model's database lies in it.
        stopModelDevice();
        onModelThreadFinished();
        std::filesystem::remove_all(m_folder);
    }
    MoravexConfig& config() { return *m_config; }

private:
    std::filesystem::path m_folder;
    MoravexConfig* m_config = nullptr;
};

// A client's "Load" of the default chain, from the request to its completion.
void BM_LoadDefaultPreset(benchmark::State& state)
{
    // Declared before the model so that it is destroyed after it; lines printed while the model
    // shuts down are still captured.
    QuietOutput quiet;
    RunningModel model;
    Json::Value request;
    parseJsonText(R"({"method":"Load","params":["5"],"id":"bench"})", request, false);
    for (auto _ : state) {
        MoravexCommand::instance().execute(nullptr, request);
        // Drops the text captured in this pass, so the buffer does not grow with the iteration
        // count.
        quiet.sink.str(std::string());
    }
    if (model.config().chain().built()["gridsOA"].isNull())
        state.SkipWithError("the default chain did not load");
}
BENCHMARK(BM_LoadDefaultPreset)->Unit(benchmark::kMillisecond);

// A client's "Reconfig" to the default chain over the loaded default chain:
// build, snapshot, rebuild, restore and carry-over.
void BM_ReconfigDefaultBuild(benchmark::State& state)
{
    QuietOutput quiet;
    RunningModel model;
    Json::Value load;
    parseJsonText(R"({"method":"Load","params":["5"]})", load, false);
    // Loaded once before timing, so that the first Reconfig already replaces a built chain like
    // the later ones.
    MoravexCommand::instance().execute(nullptr, load);
    Json::Value request;
    request["method"] = "Reconfig";
    request["params"].append("Builder");
    request["params"].append(defaultBuilderConfig());
    request["id"] = "bench";
    for (auto _ : state) {
        MoravexCommand::instance().execute(nullptr, request);
        quiet.sink.str(std::string());
    }
    if (model.config().chain().built()["gridsOA"].isNull())
        state.SkipWithError("the default chain was not built");
}
BENCHMARK(BM_ReconfigDefaultBuild)->Unit(benchmark::kMillisecond);

// The rebuild of the signal chain alone, from the built default chain.
void BM_RebuildDefaultChain(benchmark::State& state)
{
    QuietOutput quiet;
    RunningModel model;
    Json::Value request;
    parseJsonText(R"({"method":"Load","params":["5"]})", request, false);
    MoravexCommand::instance().execute(nullptr, request);
    // A copy of the build result, so the input stays the same while the rebuild changes the chain
    // it came from.
    const Json::Value built = model.config().chain().built();
    for (auto _ : state) {
        Json::Value result;
        if (!model.config().chain().applyBuilderOutput(built, result))
            state.SkipWithError("the rebuild failed");
        quiet.sink.str(std::string());
    }
}
BENCHMARK(BM_RebuildDefaultChain)->Unit(benchmark::kMillisecond);

} // namespace

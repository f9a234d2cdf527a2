/*
 * Times the loading of the tuning library and the queries for an amplifier's sensitivities and
 * levels. Both benchmarks point a WizardInfo at a temporary copy of the shipped folders. The first
 * loads the library on each pass; the second loads it once and times the queries alone.
 */
#include "tuning/WizardInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The factory library copied once into a temp folder: loading deletes
// superseded files and must never run on the source tree.
struct LibraryCopy
{
    LibraryCopy()
    {
        std::string pattern = (fs::temp_directory_path() / "tuning-bench-XXXXXX").string();
        // mkdtemp puts the real folder name into pattern itself, so root is taken from it
        // afterwards. Without a folder there is nothing to copy into, so the program stops.
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        const std::string shipped = std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles/";
        for (const char* folder : {"SpeakerTunings", "AmplifierData"})
            fs::copy(shipped + folder, root / folder, fs::copy_options::recursive);
    }
    ~LibraryCopy()
    {
        // With an error_code, remove_all reports a file system failure instead of throwing out of
        // a destructor.
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
};

void BM_LoadShippedLibrary(benchmark::State& state)
{
    // Static, so repeated calls of this function share one copy, which is removed at program exit.
    static LibraryCopy copy;
    WizardInfo library;
    library.setSpeakerTuningFolder((copy.root / "SpeakerTunings").string());
    library.setAmpDataFolder((copy.root / "AmplifierData").string());
    for (auto _ : state) {
        library.loadLibrary();
        benchmark::DoNotOptimize(library.mainCabinetList().data());
    }
    state.counters["tunings"] = static_cast<double>(library.speakerTunings().size());
    state.counters["amplifiers"] = static_cast<double>(library.amplifierFiles().size());
}
BENCHMARK(BM_LoadShippedLibrary)->Unit(benchmark::kMicrosecond);

// Loading plus the queries of one amplifier screen: sensitivities, then levels.
void BM_AmplifierLevels(benchmark::State& state)
{
    static LibraryCopy copy;
    WizardInfo library;
    library.setSpeakerTuningFolder((copy.root / "SpeakerTunings").string());
    library.setAmpDataFolder((copy.root / "AmplifierData").string());
    library.loadLibrary();
    const AmplifierInfo amplifier = library.amplifierFiles().begin()->first;
    for (auto _ : state) {
        // The first sensitivity found feeds the levels query, so the chosen amplifier needs at
        // least one.
        std::vector<Kst::OxaString> sensitivities;
        library.getAmpSensitivities(amplifier, sensitivities);
        std::vector<Kst::OxaString> levels;
        library.getAmpLevels(amplifier, sensitivities.front(), levels);
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_AmplifierLevels)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Times the parsing of one generated class definition with 200 state variables, read from a file
 * in one benchmark and from a string in the other. Both use the same text, so the gap between the
 * two times shows what the file adds. Control laws are registered before the first parse, and each
 * pass fills a new class info. The object factory's registry is cleared once timing has ended.
 */
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/OxaObjectFactory.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A class of 200 state variables in the mix the shipped files use: untyped
// elements with named laws, enums, flags and bindings, and typed elements.
std::string definitionText()
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\"?>\n"
            "<ProcessingObject Version=\"1\" ClassID=\"1749\" ClassName=\"zelBench\">\n";
    for (int id = 1; id <= 200; ++id) {
        // The remainder picks the kind of element, so the 200 ids split into 50 of each: 4 gives
        // Gain4, 5 gives Mute5, 6 gives Frequency6 and 7 gives Count7.
        switch (id % 4) {
        case 0:
            text << "  <StateVariable ClassName=\"LinearGain\" ID=\"" << id << "\" Name=\"Gain" << id
                 << "\" Min=\"-60\" Max=\"12\" Default=\"0\">\n"
                    "    <Binding DeviceAbstraction=\"da_Gain\" Parameter=\"p_Gain\" IndexX=\""
                 << id << "\"/>\n  </StateVariable>\n";
            break;
        case 1:
            // InPreset has no quotes around its value, which strict XML forbids, so a tolerant
            // parser is needed to read this text.
            text << "  <StateVariable ClassName=\"OnOff\" ID=\"" << id << "\" Name=\"Mute" << id
                 << "\" Default=\"0\" InPreset=false>\n    <Enum>Off</Enum>\n    <Enum>On</Enum>\n"
                    "  </StateVariable>\n";
            break;
        case 2:
            text << "  <StateVariable ClassName=\"FloatFrequency\" ID=\"" << id << "\" Name=\"Frequency" << id
                 << "\" MinUnits=\"20\" MaxUnits=\"20000\" DefaultString=\"1000\" Condition='NumChans &lt; 8'/>\n";
            break;
        default:
            text << "  <ULongStateVariable ClassName=\"ULONG\" ID=\"" << id << "\" Name=\"Count" << id
                 << "\" Min=\"0\" Max=\"1000\" Default=\"5\" Sensor=\"true\"/>\n";
            break;
        }
    }
    text << "</ProcessingObject>\n";
    return text.str();
}

struct Laws
{
    Laws()
    {
        Kst::clearControlLaws();
        Kst::registerBuiltInControlLaws();
    }
};

void BM_ParseDefinitionFile200Svs(benchmark::State& state)
{
    // A static local is constructed once, even though the benchmark library may call this function
    // several times while it settles on an iteration count.
    static Laws laws;
    const std::string path = (std::filesystem::temp_directory_path() / "bench-200-svs.xml").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first read.
    std::ofstream(path) << definitionText();
    Kst::CPOParser parser;
    for (auto _ : state) {
        Kst::CPOClassInfo info;
        parser.readFile(info, path);
    }
    Kst::OxaObjectFactory::clearRegistry();
    std::remove(path.c_str());
}
BENCHMARK(BM_ParseDefinitionFile200Svs)->Unit(benchmark::kMicrosecond);

void BM_ParseDefinitionText200Svs(benchmark::State& state)
{
    static Laws laws;
    const std::string text = definitionText();
    Kst::CPOParser parser;
    for (auto _ : state) {
        Kst::CPOClassInfo info;
        parser.readBuffer(info, text);
    }
    Kst::OxaObjectFactory::clearRegistry();
}
BENCHMARK(BM_ParseDefinitionText200Svs)->Unit(benchmark::kMicrosecond);

} // namespace

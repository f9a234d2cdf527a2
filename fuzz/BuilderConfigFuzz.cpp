// BuilderConfig documents from arbitrary JSON text, built with the shipped
// templates and the build's wires and grids validated: any document must end
// in a build or a failure text, never a crash, hang or runaway allocation.
#include "config/MoravexConfigBuilder.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MoravexConfigBuilder* builder = [] {
        auto* created = new MoravexConfigBuilder();
        created->loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR));
        return created;
    }();
    Json::CharReaderBuilder reader;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    Json::Value config;
    std::string errors;
    const char* begin = reinterpret_cast<const char*>(data);
    if (!parser->parse(begin, begin + size, &config, &errors))
        return 0;
    try {
        auto session = builder->lockSession();
        Json::Value output;
        if (builder->buildConfig(output, config)) {
            builder->validateWires(output);
            builder->validateGrids(output);
        }
    } catch (const std::exception&) {
    }
    return 0;
}

// Builds a BuilderConfig (the templates' default one unless a file is given)
// and writes the design of the result to standard output.
//
//   builddesign TEMPLATES [--mode MODE] [BUILDERCONFIG]

#include "BuildOutputDesign.h"

#include "config/MoravexConfigBuilder.h"

#include <json/json.h>

#include <fstream>
#include <iostream>
#include <string>

// Returns 2 for a missing templates path, 1 when loading, parsing or building fails, and 0 on
// success.
int main(int argc, char** argv)
{
    std::string templatesPath;
    std::string configPath;
    std::string mode;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The value is consumed together with the option, so it is not taken for a path. "T --mode
        // M C" gives templates T, mode M and configuration C, and the option may stand anywhere
        // among the paths.
        if (argument == "--mode" && i + 1 < argc)
            mode = argv[++i];
        else if (templatesPath.empty())
            templatesPath = argument;
        else
            configPath = argument;
    }
    if (templatesPath.empty()) {
        std::cerr << "usage: builddesign TEMPLATES [--mode MODE] [BUILDERCONFIG]\n";
        return 2;
    }

    MoravexConfigBuilder builder;
    std::string error;
    if (!builder.loadTemplates(templatesPath, &error)) {
        std::cerr << "builddesign: " << error << "\n";
        return 1;
    }
    // A given file replaces the default configuration as a whole; the two are not merged. A file
    // that cannot be opened fails in the parser and is reported there.
    Json::Value config = builder.defaultConfig();
    if (!configPath.empty()) {
        std::ifstream file(configPath);
        Json::CharReaderBuilder reader;
        if (!Json::parseFromStream(reader, file, &config, &error)) {
            std::cerr << "builddesign: " << configPath << ": " << error << "\n";
            return 1;
        }
    }
    builder.setBuildMode(mode);
    Json::Value output;
    if (!builder.buildConfig(output, config)) {
        std::cerr << "builddesign: " << builder.lastFailure() << " " << builder.lastError() << "\n";
        return 1;
    }

    // The design keeps a reference to output, which therefore has to stay alive until the last
    // call on it.
    const BuildOutputDesign design(output);
    std::cout << design.xml();
    // The note goes to standard error so that standard output holds nothing but the XML.
    std::cerr << design.wires().size() << " wires by port index are not part of the design text\n";
    return 0;
}

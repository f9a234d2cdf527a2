/*
 * Fills a missing FactoryPresets folder with the shipped .json presets in sorted order and then
 * the database; a file that fails to copy is reported and the rest still follow.
 */
#include "host/FactoryPresetsCopy.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

void copyFactoryPresets(const std::string& dataFolder)
{
    const fs::path target = fs::path(dataFolder) / "FactoryPresets";
    std::error_code error;
    // symlink_status does not follow links, so even a link to nowhere counts as present and is
    // left alone.
    if (fs::exists(fs::symlink_status(target, error)))
        return;
    std::vector<fs::path> files;
    for (fs::directory_iterator entry(MORAVEX_FACTORY_PRESETS_DIR, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".json")
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    files.emplace_back(MORAVEX_FACTORY_DATABASE);
    fs::create_directories(target, error);
    for (const fs::path& file : files) {
        if (!fs::copy_file(file, target / file.filename(), error))
            std::cout << "Factory preset not copied: " << file.string() << ": " << error.message() << std::endl;
    }
}

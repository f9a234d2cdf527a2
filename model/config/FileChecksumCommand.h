#pragma once

#include "values/OxaType.h"

#include <json/json.h>

#include <filesystem>
#include <string>

class ConfigAccess;
class ReplacingFile;

namespace Kst {
class Console;
class GlobalAddress;
} // namespace Kst

// "CopyFileChecksum": copies a file of the data folder to another place in
// it (or only looks at it) and answers its Adler-32 checksum and size. The
// copy is written beside its place and renamed into it; a presets database
// taking the place of the live one must pass its check.
class FileChecksumCommand
{
public:
    explicit FileChecksumCommand(ConfigAccess& config);

    int copyFileChecksum(Kst::Console* console, const Kst::GlobalAddress& requester, const Json::Value& params,
                         Json::Value& state, Json::Value& result);
    // Adler-32 of the whole file, read in blocks; 0 without a regular file.
    static Kst::ULong fileChecksum(const std::string& path);

private:
    // Copies the file beside the target and renames it into its place;
    // throws the file system's error or the command's own.
    void copyFile(const std::filesystem::path& source, const std::filesystem::path& target);
    // A copy onto the live presets database replaces it only once it passed its check.
    void replacePresetsDatabase(ReplacingFile& file, const std::string& target);

    ConfigAccess& m_config;
};

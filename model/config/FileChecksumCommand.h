#pragma once

#include "values/OxaType.h"

#include <json/json.h>

#include <string>

class MoravexConfig;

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
    static int copyFileChecksum(MoravexConfig& config, Kst::Console* console, const Kst::GlobalAddress& requester,
                                const Json::Value& params, Json::Value& state, Json::Value& result);
    // Adler-32 of the whole file, read in blocks; 0 without a regular file.
    static Kst::ULong checksum(const std::string& path);
};

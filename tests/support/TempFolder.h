#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace KstTest {

// A fresh folder of its own under the system temp folder: tests run as
// parallel processes, so names must not depend on addresses or counters.
inline std::filesystem::path makeTempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temp folder for " + prefix);
    return pattern;
}

} // namespace KstTest

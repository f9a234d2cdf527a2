#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// Every path below the folder, relative to it and sorted, links not followed:
// what a test compares to see whatever was touched.
inline std::vector<std::string> listTree(const std::filesystem::path& root)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        paths.push_back(entry.path().lexically_relative(root).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace KstTest

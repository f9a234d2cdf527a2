/*
 * Turns a path named by a request into a real place on disk in two stages. The text is screened
 * first, then the resolved result is compared with the resolved data folder and key folder.
 */
#include "config/DataFolderPath.h"

#include "common/ModelPaths.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Compares whole elements, not characters, so /data/presets2 does not count as inside
// /data/presets. The folder itself counts as inside.
bool isWithin(const fs::path& path, const fs::path& folder)
{
    auto inFolder = folder.begin();
    auto inPath = path.begin();
    for (; inFolder != folder.end(); ++inFolder, ++inPath) {
        // A trailing separator shows as one empty element.
        if (inFolder->empty() && std::next(inFolder) == folder.end())
            return true;
        if (inPath == path.end() || *inPath != *inFolder)
            return false;
    }
    return true;
}

} // namespace

bool DataFolderPath::isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

fs::path DataFolderPath::folder()
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::absolute(getModelPaths().presetsFolder(), error), error);
    return error ? fs::path() : real;
}

bool DataFolderPath::resolve(const std::string& relative, fs::path& real)
{
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos
        || relative.find('\0') != std::string::npos)
        return false;
    const fs::path given(relative);
    // Tests elements, so a file called "a..b" passes while "a/../b" is refused.
    if (std::any_of(given.begin(), given.end(), [](const fs::path& element) { return element == ".."; }))
        return false;
    const fs::path data = folder();
    if (data.empty())
        return false;
    std::error_code error;
    // weakly_canonical accepts a tail that does not exist yet, which lets a copy's target be
    // resolved before the file is there.
    real = fs::weakly_canonical(data / given, error);
    if (error || !isWithin(real, data))
        return false;
    const fs::path keyFolder = fs::path(getModelPaths().presetsKeyFile).parent_path();
    if (keyFolder.empty())
        return true;
    const fs::path keys = fs::weakly_canonical(fs::absolute(keyFolder, error), error);
    return !error && !isWithin(real, keys);
}

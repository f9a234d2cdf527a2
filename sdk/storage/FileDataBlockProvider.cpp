/*
 * Turns block names into paths in one folder and hands out file blocks over them. Names pass
 * through getBlockPath, which checks the text of the name first and then where the path really
 * leads. Deleting and renaming notify the listeners once the file system has done the work; for a
 * write, the block does so when it commits.
 */
#include "storage/FileDataBlockProvider.h"

#include "storage/FileDataBlock.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Kst {

namespace {

namespace fs = std::filesystem;

// The path with links, "." and ".." resolved.
fs::path resolved(const fs::path& path, std::error_code& error)
{
    const fs::path absolute = fs::absolute(path, error);
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // block that has not been written yet can be checked as well.
    return error ? fs::path() : fs::weakly_canonical(absolute, error);
}

// Whether the resolved path is below the resolved folder.
bool isInside(const fs::path& folder, const fs::path& path)
{
    std::error_code error;
    // An empty folder means the current directory.
    const fs::path base = resolved(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return false;
    const fs::path target = resolved(path, error);
    if (error)
        return false;
    auto baseIt = base.begin();
    auto targetIt = target.begin();
    // Whole path elements are compared, not text: "/data/blocks2/a" is not inside "/data/blocks",
    // because "blocks2" differs from "blocks".
    for (; baseIt != base.end(); ++baseIt, ++targetIt) {
        // A trailing separator leaves an empty last element.
        if (baseIt->empty() && std::next(baseIt) == base.end())
            break;
        if (targetIt == target.end() || *baseIt != *targetIt)
            return false;
    }
    // Something must follow the folder's own elements, so the folder itself does not count as
    // inside.
    return targetIt != target.end();
}

} // namespace

FileDataBlockProvider::FileDataBlockProvider(const std::string& folder)
    : m_folder(folder)
{
}

FileDataBlockProvider::~FileDataBlockProvider() = default;

bool FileDataBlockProvider::getBlockPath(const std::string& name, std::string& path) const
{
    if (name.empty() || !isConfinedName(name))
        return false;
    path = m_folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += name;
    return isInside(fs::path(m_folder), fs::path(path));
}

std::unique_ptr<DataBlock> FileDataBlockProvider::openWrite(const std::string& name)
{
    if (isBusy() || name.empty())
        return nullptr;
    if (name == "*")
        return openList();
    std::string path;
    if (!getBlockPath(name, path))
        return nullptr;
    return std::make_unique<FileDataBlock>(this, name, path, true);
}

std::unique_ptr<DataBlock> FileDataBlockProvider::openRead(const std::string& name)
{
    if (isBusy() || name.empty())
        return nullptr;
    std::string path;
    if (!getBlockPath(name, path))
        return nullptr;
    return std::make_unique<FileDataBlock>(this, name, path, false);
}

bool FileDataBlockProvider::deleteDataBlock(const std::string& name)
{
    std::string path;
    if (isBusy() || !getBlockPath(name, path))
        return false;
    std::error_code error;
    // fs::remove would also delete an empty directory, so only regular files get that far.
    if (!fs::is_regular_file(path, error) || !fs::remove(path, error))
        return false;
    notifyDeleted(name);
    return true;
}

bool FileDataBlockProvider::renameDataBlock(const std::string& oldName, const std::string& newName)
{
    std::string oldPath;
    std::string newPath;
    if (isBusy() || !getBlockPath(oldName, oldPath) || !getBlockPath(newName, newPath))
        return false;
    std::error_code error;
    // A rename may silently replace an existing file, so a taken name is refused first.
    // symlink_status looks at the link itself, which makes a dangling link count as taken.
    if (!fs::is_regular_file(oldPath, error) || fs::exists(fs::symlink_status(newPath, error)))
        return false;
    fs::rename(oldPath, newPath, error);
    if (error)
        return false;
    notifyRenamed(oldName, newName);
    return true;
}

bool FileDataBlockProvider::hasDataBlock(const std::string& name)
{
    std::string path;
    if (!getBlockPath(name, path))
        return false;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    // Being there is not enough: the file must also open for reading.
    std::ifstream in(path, std::ios::in | std::ios::binary);
    return in.is_open();
}

void FileDataBlockProvider::listBlocks(std::vector<std::string>& names)
{
    // The list comes back empty whatever the folder holds.
    names.clear();
}

} // namespace Kst

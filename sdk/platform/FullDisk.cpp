/*
 * Uses the non-throwing space query, so a failed query yields false instead of an exception.
 */
#include "platform/FullDisk.h"

#include <filesystem>
#include <system_error>

namespace Kst {

bool diskIsFull(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    return !error && space.available < MinimumFreeDiskBytes;
}

} // namespace Kst

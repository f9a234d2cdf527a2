#pragma once

#include <cstdint>
#include <string>

namespace Kst {

// Below this many free bytes the disk holding a folder counts as full: a
// file of any size may not fit, and what still fits is kept for the log.
constexpr std::uintmax_t MinimumFreeDiskBytes = 1024 * 1024;

// Whether the disk holding the folder has less than MinimumFreeDiskBytes
// free for this user. A folder whose disk cannot be asked (it does not
// exist) counts as not full.
bool diskIsFull(const std::string& folder);

} // namespace Kst

#pragma once

#include <string>
#include <string_view>

namespace Kst {

// Base64 with the standard alphabet; a last incomplete group is padded with '='.
std::string base64Encode(std::string_view bytes);

} // namespace Kst

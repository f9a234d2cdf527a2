#include "objects/NameLess.h"

#include <cstring>

namespace Kst {

bool NameLess::operator()(const OxaString& a, const OxaString& b) const
{
    if (a.size() != b.size())
        return a.size() < b.size();
    // memcmp compares as unsigned bytes.
    return a.size() != 0 && std::memcmp(a.data(), b.data(), a.size()) < 0;
}

} // namespace Kst

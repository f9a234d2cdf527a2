#pragma once

#include "values/OxaString.h"

namespace Kst {

// Orders names by length first, then byte by byte as unsigned bytes, so a
// walk over a name map sees short names first.
struct NameLess
{
    bool operator()(const OxaString& a, const OxaString& b) const;
};

} // namespace Kst

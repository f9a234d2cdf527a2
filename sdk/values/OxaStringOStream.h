#pragma once

#include <sstream>
#include <string>

namespace Kst {

// Output text stream that collects into a text.
class OxaStringOStream : public std::ostringstream
{
public:
    OxaStringOStream()
        : std::ostringstream(std::ios_base::out)
    {
    }
};

} // namespace Kst

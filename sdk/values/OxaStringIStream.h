#pragma once

#include <sstream>
#include <string>

namespace Kst {

// Input text stream over a copy of a text.
class OxaStringIStream : public std::istringstream
{
public:
    OxaStringIStream()
        : std::istringstream(std::ios_base::in)
    {
    }
    explicit OxaStringIStream(const std::string& text)
        : std::istringstream(text, std::ios_base::in)
    {
    }
};

} // namespace Kst

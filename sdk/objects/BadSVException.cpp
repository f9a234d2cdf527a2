/*
 * Sets the message in the constructor body, because SVException is default-constructed here and
 * gets no text from the initializer list.
 */
#include "objects/BadSVException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Ids must read the same under each global locale, without group separators.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadSVException::BadSVException(UWord svId)
{
    setMessage(numberText("SV not found. SV id = ", svId));
}

BadSVException::BadSVException(const std::string& svName)
{
    setMessage(std::string("SV not found. SV name = ") + svName);
}

BadSVException::~BadSVException() = default;

} // namespace Kst

/*
 * Builds the message for a state variable that already exists, named either by id or by name.
 */
#include "objects/DuplicateSVException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Keeps the id free of digit grouping, whatever the global locale is.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

DuplicateSVException::DuplicateSVException(UWord svId)
{
    setMessage(numberText("SV already exists. SV id = ", svId));
}

DuplicateSVException::DuplicateSVException(const std::string& svName)
{
    // The name goes in unchanged, so no stream or locale is needed.
    setMessage(std::string("SV already exists. SV name = ") + svName);
}

DuplicateSVException::~DuplicateSVException() = default;

} // namespace Kst

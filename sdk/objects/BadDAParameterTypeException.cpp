/*
 * Formats the message for a parameter accessed as the wrong type, naming it by its id.
 */
#include "objects/BadDAParameterTypeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Makes the text independent of the global locale: id 1234 reads the same on every system.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadDAParameterTypeException::BadDAParameterTypeException(ULong parameterId)
{
    setMessage(numberText("Incorrect control type. Control ID = ", parameterId));
}

BadDAParameterTypeException::~BadDAParameterTypeException() = default;

} // namespace Kst

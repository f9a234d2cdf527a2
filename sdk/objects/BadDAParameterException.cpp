/*
 * Composes the message for an unknown parameter id; the text calls the parameter a control.
 */
#include "objects/BadDAParameterException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Without this the global locale could insert separators, and the id would no longer match a
    // plain search.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadDAParameterException::BadDAParameterException(ULong parameterId)
{
    setMessage(numberText("Control not found. Control ID = ", parameterId));
}

BadDAParameterException::~BadDAParameterException() = default;

} // namespace Kst

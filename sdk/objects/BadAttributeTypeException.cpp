/*
 * Turns the id of an attribute used with the wrong type into the exception's message.
 */
#include "objects/BadAttributeTypeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Set before the number is written, since a new stream starts with the global locale, which
    // may group digits.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadAttributeTypeException::BadAttributeTypeException(UWord attributeId)
{
    setMessage(numberText("Attribute type missmatch. Attrib id = ", attributeId));
}

BadAttributeTypeException::~BadAttributeTypeException() = default;

} // namespace Kst

/*
 * Builds the message for an attribute that was not found, by number or by name, and stores it
 * through setMessage() during construction.
 */
#include "objects/BadAttributeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // The classic locale keeps digit grouping out, so 1234 is not written as 1,234 under another
    // global locale.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadAttributeException::BadAttributeException(UWord attributeId)
{
    setMessage(numberText("Attribute not found. Attrib id = ", attributeId));
}

BadAttributeException::BadAttributeException(const std::string& attributeName)
{
    setMessage(std::string("Attribute not found. Attrib name = ") + attributeName);
}

BadAttributeException::~BadAttributeException() = default;

} // namespace Kst

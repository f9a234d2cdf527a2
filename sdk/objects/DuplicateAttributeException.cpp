/*
 * Builds the message for an attribute id that is already taken, through a local helper that turns
 * prefix and number into text.
 */
#include "objects/DuplicateAttributeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // The classic locale stops a global locale from grouping digits: 4097 stays "4097".
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

DuplicateAttributeException::DuplicateAttributeException(UWord attributeId)
{
    setMessage(numberText("Duplicate attribute found. Attrib id = ", attributeId));
}

DuplicateAttributeException::~DuplicateAttributeException() = default;

} // namespace Kst

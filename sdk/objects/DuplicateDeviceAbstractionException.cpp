/*
 * Builds the message for a device abstraction id that is used twice and stores it once the base is
 * constructed.
 */
#include "objects/DuplicateDeviceAbstractionException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Fixes the number format, so 65537 is not grouped under a global locale that separates
    // thousands.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

DuplicateDeviceAbstractionException::DuplicateDeviceAbstractionException(ULong daId)
{
    setMessage(numberText("Duplicate device abstraction. Id = ", daId));
}

DuplicateDeviceAbstractionException::~DuplicateDeviceAbstractionException() = default;

} // namespace Kst

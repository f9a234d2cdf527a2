/*
 * Puts a fixed prefix before the caller's text, so "denied" becomes "Security exception : denied".
 */
#include "objects/SecurityException.h"

namespace Kst {

SecurityException::SecurityException(const std::string& text)
    : KstException(std::string("Security exception : ") + text)
{
}

SecurityException::~SecurityException() = default;

} // namespace Kst

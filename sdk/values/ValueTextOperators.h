#pragma once

// Text forms of SDK values on standard streams, as the readers use them in
// attribute conversion and in their error messages. Inside namespace Kst they
// make 8-bit values read and print as numbers instead of characters.

#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"

#include <iosfwd>
#include <string>

namespace Kst {

// Read a 16-bit number; one outside the 8-bit range throws KstException.
std::istream& operator>>(std::istream& in, unsigned char& value);
std::istream& operator>>(std::istream& in, signed char& value);

std::ostream& operator<<(std::ostream& out, unsigned char value);
std::ostream& operator<<(std::ostream& out, signed char value);
std::ostream& operator<<(std::ostream& out, const OxaUnits& value);
std::ostream& operator<<(std::ostream& out, const OxaPercent& value);
std::ostream& operator<<(std::ostream& out, const OxaError& value);

// Reads the rest of the line as block text; never leaves the stream failed.
std::istream& operator>>(std::istream& in, OxaBlock& value);
std::istream& operator>>(std::istream& in, OxaUnits& value);
std::istream& operator>>(std::istream& in, OxaPercent& value);
std::istream& operator>>(std::istream& in, OxaError& value);

// Block bytes in decimal joined by "," ("1,2,3"), as definition-check
// messages show them; the stream operator of OxaBlock separates by blanks.
std::string commaSeparatedText(const OxaBlock& block);

} // namespace Kst

#pragma once

#include "laws/ControlLawStringFormat.h"

#include <string>

namespace Kst {

// The display-text format of console reads: precision 6, trailing zeros
// stripped, the control law's own format, the unit text, automatic prefix.
ControlLawStringFormat defaultConsoleTextFormat();

// The format a command's format text asks for. An empty text gives the
// default. Otherwise every flag starts cleared, then come an optional "."
// with a precision, one character in the notation place ("e" exponent, "f"
// fixed, anything else read and ignored), and the letters "Z", "U", "D" and
// a bracketed prefix list; precision and prefix keep their defaults unless
// given.
ControlLawStringFormat consoleTextFormat(const std::string& text);

} // namespace Kst

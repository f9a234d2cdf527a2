#pragma once

#include <string>

// The number a client control reads from a display text: "kHz" times 1000;
// "Hz", "dB" and ":1" stripped; "On" 1, "Off" 0; a trailing "%" stripped; a
// delay's time part (the text before "/") ending in "ms".
double displayNumber(const std::string& objectName, const std::string& text);

#pragma once

#include <istream>
#include <string>

// Appends everything the stream still holds to the text, read in blocks of
// 4096 bytes.
void readStreamToString(std::istream& stream, std::string& text);

#pragma once

#include <cstddef>
#include <string>

namespace Kst {

// The SDK string: UTF-8 bytes. Adds no field and no virtual function so that
// it costs exactly what std::string costs.
class OxaString : public std::string
{
public:
    using std::string::string;
    using std::string::operator=;

    OxaString() = default;
    OxaString(const OxaString&) = default;
    OxaString(OxaString&&) = default;
    OxaString& operator=(const OxaString&) = default;
    OxaString& operator=(OxaString&&) = default;
    OxaString(const std::string& text)
        : std::string(text)
    {
    }
    OxaString(std::string&& text)
        : std::string(std::move(text))
    {
    }
    // From UTF-16; a NUL-terminated text ends at its first 0 unit.
    OxaString(const char16_t* wide);
    OxaString(const std::u16string& wide);

    // ASCII-only case change; other bytes (and so all UTF-8 sequences) stay.
    void toLower();
    void toUpper();
};

// Appends the UTF-8 form of one code point; false when "?" was appended instead.
bool appendUtf8(unsigned long codePoint, std::string& target);
// Clears target, then converts count UTF-16 units; malformed input becomes "?" or is dropped.
void utf16ToUtf8(const char16_t* units, std::size_t count, std::string& target);
// Clears target, then converts count UTF-8 bytes; malformed input becomes "?".
void utf8ToUtf16(const char* bytes, std::size_t count, std::u16string& target);
std::string toUtf8String(const std::u16string& wide);
std::u16string toWideString(const std::string& text);

} // namespace Kst

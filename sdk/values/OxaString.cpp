/*
 * Converts text between UTF-8 and UTF-16 and changes ASCII case in place. The wide constructors
 * and toUtf8String go through utf16ToUtf8, which joins surrogate pairs and hands each code point
 * to appendUtf8; toWideString goes through utf8ToUtf16, which collects one sequence at a time.
 * Malformed text raises no error, so a round trip need not restore the input.
 */
#include "values/OxaString.h"

namespace Kst {

OxaString::OxaString(const char16_t* wide)
{
    if (wide) {
        std::size_t count = 0;
        while (wide[count] != 0)
            ++count;
        utf16ToUtf8(wide, count, *this);
    }
}

OxaString::OxaString(const std::u16string& wide)
{
    // The explicit size keeps embedded 0 units, which the pointer constructor would take as the
    // end.
    utf16ToUtf8(wide.data(), wide.size(), *this);
}

void OxaString::toLower()
{
    // Bytes of multi-byte sequences are 0x80 and up; as char they are negative or above 'z', so
    // neither case range can match them.
    for (char& c : *this) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

void OxaString::toUpper()
{
    for (char& c : *this) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

bool appendUtf8(unsigned long c, std::string& target)
{
    if (c < 0x80) {
        target += static_cast<char>(c);
    } else if (c < 0x800) {
        target += static_cast<char>(0xC0 | (c >> 6));
        target += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        target += static_cast<char>(0xE0 | (c >> 12));
        target += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        target += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        // For example 0x1F600 gives F0 9F 98 80: the top 3 bits go into the lead byte, then 6 bits
        // into each continuation byte.
        target += static_cast<char>(0xF0 | (c >> 18));
        target += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        target += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        target += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        target += '?';
        return false;
    }
    return true;
}

void utf16ToUtf8(const char16_t* units, std::size_t count, std::string& target)
{
    target.clear();
    target.reserve(count);
    unsigned long high = 0; // pending high surrogate, 0 when none
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned long u = units[i];
        // Byte order marks, in either order, are dropped at every position, not just at the start.
        if (u == 0xFEFF || u == 0xFFFE)
            continue;
        if (u >= 0xD800 && u <= 0xDBFF) {
            high = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // Each half carries 10 bits: D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, and adding
            // 0x10000 yields 0x1F600.
            if (high != 0)
                appendUtf8((((high & 0x3FF) << 10) | (u & 0x3FF)) + 0x10000, target);
            else
                target += '?';
            high = 0;
        } else {
            appendUtf8(u, target);
        }
    }
}

void utf8ToUtf16(const char* bytes, std::size_t count, std::u16string& target)
{
    target.clear();
    // The byte count is an upper bound, since no sequence yields more units than it has bytes.
    target.reserve(count);
    unsigned pending = 0; // continuation bytes still expected
    unsigned length = 0; // length of the current sequence
    unsigned long c = 0;
    // Smallest code point each sequence length may carry; anything below is overlong.
    static const unsigned long minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            // An ASCII byte inside a sequence ends it: E2 82 41 becomes "?A", so the readable
            // character survives.
            if (pending != 0) {
                target += u'?';
                pending = 0;
            }
            target += static_cast<char16_t>(b);
        } else if (b <= 0xBF) {
            if (pending == 0) {
                target += u'?';
                continue;
            }
            c = (c << 6) | (b & 0x3F);
            if (--pending != 0)
                continue;
            // The range checks wait until the last continuation byte. C0 80 decodes to 0, below
            // the 0x80 minimum for two bytes, and becomes "?"; encoded surrogates and values above
            // 0x10FFFF reach the final else.
            if (c < minimum[length]) {
                target += u'?';
            } else if (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF)) {
                target += static_cast<char16_t>(c);
            } else if (c >= 0x10000 && c <= 0x10FFFF) {
                target += static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
                target += static_cast<char16_t>(0xDC00 | ((c - 0x10000) & 0x3FF));
            } else {
                target += u'?';
            }
        } else if (b <= 0xDF) {
            pending = 1;
            length = 2;
            c = b & 0x1F;
        } else if (b <= 0xEF) {
            pending = 2;
            length = 3;
            c = b & 0x0F;
        } else if (b <= 0xF7) {
            pending = 3;
            length = 4;
            c = b & 0x07;
        } else {
            target += u'?';
            pending = 0;
        }
    }
    // Input that stops in the middle of a sequence gets one "?" for the unfinished part.
    if (pending != 0)
        target += u'?';
}

std::string toUtf8String(const std::u16string& wide)
{
    std::string text;
    utf16ToUtf8(wide.data(), wide.size(), text);
    return text;
}

std::u16string toWideString(const std::string& text)
{
    std::u16string wide;
    utf8ToUtf16(text.data(), text.size(), wide);
    return wide;
}

} // namespace Kst

/*
 * Scans a JSON text once and appends its tokens without the blanks, refusing whatever is not spelt
 * as the library would write it. The scanner's run() loops over values and keeps one Level for
 * each open object or array instead of recursing, while member(), string() and number() check and
 * copy the tokens. Output goes straight into the caller's string during the scan, so append() has
 * to cut it back when the scan fails. A password is left out in a similar way: the member is
 * written first and then truncated away.
 */
#include "config/CompactJsonCopy.h"

#include "values/OxaString.h"

#include <json/json.h>

#include <charconv>
#include <vector>

namespace {

const char* const PasswordMember = "Password";

struct Level
{
    bool object = false;
    // An object's member was written, so the next one needs a comma.
    bool written = false;
    // The last member name (decoded), which the next one must exceed.
    bool named = false;
    std::string lastName;
    // Where the member being left out began in the output, or npos.
    std::size_t droppedFrom = std::string::npos;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int lowerHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Four lower-case hex digits after "\u" at p; -1 otherwise.
long hexUnit(const char* p, const char* end)
{
    // Backslash, u and four digits make six characters; with fewer left, the loop below would read
    // past the end.
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
        return -1;
    long unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = lowerHexDigit(p[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

class Scanner
{
public:
    Scanner(const char* begin, const char* end, bool withoutPasswords, std::string& out)
        : m_p(begin)
        , m_end(end)
        , m_withoutPasswords(withoutPasswords)
        , m_out(out)
    {
    }

    bool run()
    {
        // Each turn reads one value, then closes what that value ends.
        for (;;) {
            skipBlanks();
            if (m_p == m_end)
                return false;
            const char c = *m_p;
            if (c == '{' || c == '[') {
                // Tested before the level is opened, so at most MaxDepth levels are ever in use.
                if (m_depth >= CompactJsonCopy::MaxDepth)
                    return false;
                m_out += c;
                ++m_p;
                open(c == '{');
                skipBlanks();
                const char close = c == '{' ? '}' : ']';
                // An empty object or array is complete at once and goes on to the loop below as a
                // finished value. Any other goes back to the top for its first value, an object
                // after member() has consumed the name and colon.
                if (m_p != m_end && *m_p == close) {
                    m_out += close;
                    ++m_p;
                    --m_depth;
                } else if (c == '{') {
                    if (!member())
                        return false;
                    continue;
                } else {
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: commas and closing brackets up to the next value.
            for (;;) {
                // The outermost value is finished, so only blanks may follow it.
                if (m_depth == 0) {
                    skipBlanks();
                    return m_p == m_end;
                }
                Level& level = m_levels[m_depth - 1];
                if (level.droppedFrom != std::string::npos) {
                    // Removes the member together with the comma before it. The written flag stays
                    // as it was, so the next member gets a comma only if an earlier one was kept:
                    // a leading "Password" followed by "Z" leaves {"Z":2}, not {,"Z":2}.
                    m_out.resize(level.droppedFrom);
                    level.droppedFrom = std::string::npos;
                } else {
                    level.written = true;
                }
                skipBlanks();
                if (m_p == m_end)
                    return false;
                const char c = *m_p++;
                if (c == ',') {
                    // In an object member() writes the comma, since it depends on whether an
                    // earlier member was kept. In an array it can be written at once.
                    if (level.object) {
                        if (!member())
                            return false;
                    } else {
                        m_out += ',';
                    }
                    break;
                }
                // The bracket must fit the innermost level. Closing that level finishes a value of
                // its parent, so the loop goes round again with the parent's state.
                if (c != (level.object ? '}' : ']'))
                    return false;
                m_out += c;
                --m_depth;
            }
        }
    }

private:
    // A new level; its name buffer is kept from earlier use.
    void open(bool object)
    {
        // The vector never shrinks; m_depth alone tells how many levels are in use. Growing it may
        // move the levels, so no Level reference may be kept across this call.
        if (m_levels.size() == m_depth)
            m_levels.emplace_back();
        Level& level = m_levels[m_depth++];
        level.object = object;
        level.written = false;
        level.named = false;
        level.droppedFrom = std::string::npos;
    }

    void skipBlanks()
    {
        while (m_p != m_end && isBlank(*m_p))
            ++m_p;
    }

    // A member's name and colon, in an object's level.
    bool member()
    {
        skipBlanks();
        Level& level = m_levels[m_depth - 1];
        // Taken before the comma is written, so that dropping the member also drops its comma.
        const std::size_t start = m_out.size();
        if (level.written)
            m_out += ',';
        m_name.clear();
        if (m_p == m_end || *m_p != '"' || !string(&m_name))
            return false;
        // The library keeps members in byte order, each name once.
        if (level.named && !(level.lastName < m_name))
            return false;
        // From here lastName is the current member's name, which the password test below relies
        // on. The swap hands the old buffer to m_name for reuse.
        level.lastName.swap(m_name);
        level.named = true;
        skipBlanks();
        if (m_p == m_end || *m_p != ':')
            return false;
        ++m_p;
        m_out += ':';
        // A member is only read in an object, so checking the two outer levels is enough to know
        // that all three are objects.
        if (m_withoutPasswords && m_depth == 3 && m_levels[0].object && m_levels[1].object
            && level.lastName == PasswordMember)
            level.droppedFrom = start;
        return true;
    }

    // A string at the quote, copied whole; its decoded text into decoded.
    bool string(std::string* decoded)
    {
        // The start stays at the opening quote and the raw bytes are appended only at the closing
        // one, escapes unchanged. The decoded text serves the comparison of names; values pass
        // null and are not decoded.
        const char* start = m_p++;
        if (decoded)
            decoded->clear();
        for (;;) {
            // Most of a string is plain ASCII, which stands for itself.
            const char* plain = m_p;
            while (m_p != m_end && isPlain(static_cast<unsigned char>(*m_p)))
                ++m_p;
            if (decoded)
                decoded->append(plain, m_p);
            if (m_p == m_end)
                return false;
            if (*m_p == '"') {
                ++m_p;
                m_out.append(start, m_p);
                return true;
            }
            // Raw control characters and bytes from 0x80 up also stop the plain run; being neither
            // quote nor backslash, they are refused here.
            if (*m_p != '\\' || !escape(decoded))
                return false;
        }
    }

    static bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

    // An escape at the backslash, as the library writes it: a short one where
    // there is one, \u for the other control characters and for everything
    // beyond ASCII, surrogates in pairs only.
    bool escape(std::string* decoded)
    {
        if (m_end - m_p < 2)
            return false;
        const char escaped = m_p[1];
        // The two strings run in parallel: 'n' at index 4 stands for the newline at index 4. "\/"
        // is not in the list and is refused further down.
        const char* const simple = "\"\\bfnrt";
        const char* const meaning = "\"\\\b\f\n\r\t";
        for (int i = 0; simple[i]; ++i) {
            if (escaped == simple[i]) {
                if (decoded)
                    *decoded += meaning[i];
                m_p += 2;
                return true;
            }
        }
        const long unit = hexUnit(m_p, m_end);
        if (unit < 0)
            return false;
        m_p += 6;
        unsigned long code = static_cast<unsigned long>(unit);
        if (code < 0x20) {
            if (code == '\b' || code == '\f' || code == '\n' || code == '\r' || code == '\t')
                return false;
        } else if (code < 0x80) {
            return false;
        } else if (code >= 0xD800 && code < 0xDC00) {
            const long low = hexUnit(m_p, m_end);
            // A missing or malformed second half comes back as -1 and fails this range test too.
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            m_p += 6;
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
        } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
        }
        if (decoded)
            Kst::appendUtf8(code, *decoded);
        return true;
    }

    bool scalar()
    {
        const char c = *m_p;
        if (c == '"')
            return string(nullptr);
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        // What follows the literal is not checked here; in "nullx" the x is refused by run(),
        // which expects a comma, a closing bracket or the end.
        for (const char* literal : {"true", "false", "null"}) {
            const std::size_t length = std::char_traits<char>::length(literal);
            if (static_cast<std::size_t>(m_end - m_p) >= length && std::equal(literal, literal + length, m_p)) {
                m_out.append(literal, length);
                m_p += length;
                return true;
            }
        }
        return false;
    }

    bool digits()
    {
        const char* start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != start;
    }

    bool number()
    {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        const char* integral = m_p;
        if (m_p == m_end)
            return false;
        // A leading zero ends the integral part, so "012" leaves "12" behind, which run() refuses.
        if (*m_p == '0')
            ++m_p;
        else if (!digits())
            return false;
        const std::size_t integralDigits = static_cast<std::size_t>(m_p - integral);
        bool real = false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                return false;
            real = true;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
            real = true;
        }
        if (!real) {
            // "-0" reads as 0; beyond the 64-bit integers a number reads as a double.
            const bool negative = start != integral;
            if (negative && *integral == '0')
                return false;
            const char* const limit = negative ? "9223372036854775808" : "18446744073709551615";
            const std::size_t limitDigits = std::char_traits<char>::length(limit);
            // Digit strings of equal length compare like numbers, so no conversion that could
            // overflow is needed. The sign is not part of the comparison: -9223372036854775808
            // passes, one lower is refused.
            if (integralDigits > limitDigits
                || (integralDigits == limitDigits && std::char_traits<char>::compare(limit, integral, limitDigits) < 0))
                return false;
        } else {
            double value = 0;
            const auto read = std::from_chars(start, m_p, value);
            if (read.ec != std::errc() || read.ptr != m_p)
                return false;
            // A real number passes only if writing its double again gives the same bytes: "0.50"
            // comes back as "0.5" and is refused.
            const std::string written = Json::valueToString(value);
            if (written.size() != static_cast<std::size_t>(m_p - start)
                || !std::equal(written.begin(), written.end(), start))
                return false;
        }
        m_out.append(start, m_p);
        return true;
    }

    const char* m_p;
    const char* m_end;
    bool m_withoutPasswords;
    std::string& m_out;
    std::vector<Level> m_levels;
    std::size_t m_depth = 0;
    std::string m_name;
};

} // namespace

bool CompactJsonCopy::append(const char* begin, const char* end, bool withoutPasswords, std::string& out)
{
    // The string may already hold the start of a reply, so a failure cuts back to this length and
    // not to empty.
    const std::size_t size = out.size();
    if (Scanner(begin, end, withoutPasswords, out).run())
        return true;
    out.resize(size);
    return false;
}

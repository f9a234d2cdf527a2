/*
 * Cuts and copies tokens that refer to a line by pointer, start and length.
 */
#include "console/ConsoleToken.h"

namespace Kst {

ConsoleToken::ConsoleToken(const std::string& text, std::size_t start, std::size_t length)
    : m_text(&text)
    , m_start(start)
    , m_length(length)
{
}

// The offset counts from this token's start: offset 2 in a token starting at 5 gives 7. The caller
// keeps offset plus length within size().
ConsoleToken ConsoleToken::part(std::size_t offset, std::size_t length) const
{
    ConsoleToken token;
    token.m_text = m_text;
    token.m_start = m_start + offset;
    token.m_length = length;
    return token;
}

void ConsoleToken::copyTo(std::string& target) const
{
    target.assign(data(), m_length);
}

} // namespace Kst

#pragma once

#include <cstddef>
#include <string>

// Copies a stored JSON text into a reply without building its value. A text
// the JSON library wrote (styled or compact) differs from the reply's compact
// form only in the blanks between its tokens, so dropping those gives the same
// bytes as reading it and writing it again, at a fraction of the cost. Any
// other text (comments, members out of the library's order or twice, numbers
// or strings spelt otherwise than the library spells them, nesting deeper than
// MaxDepth, anything after the value) is refused, and the caller reads and
// writes it the slow way. One pass, linear in the text.
class CompactJsonCopy
{
public:
    static constexpr std::size_t MaxDepth = 200;

    // Appends the compact form of the text to out and answers true; answers
    // false with out as it was when the text is not in the library's form.
    // With withoutPasswords, a member "Password" of an object three objects
    // deep (VD -> object -> SV texts) is left out.
    static bool append(const char* begin, const char* end, bool withoutPasswords, std::string& out);
};

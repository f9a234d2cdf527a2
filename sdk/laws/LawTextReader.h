#pragma once

#include <cstddef>
#include <string>

namespace Kst {

// Splits a law's input text into its leading number and the unit word after
// it, the way a classic-locale text stream would read them.
class LawTextReader
{
public:
    // Longest unit word read after the number; the rest of a longer run stays unread.
    static constexpr std::size_t MaxWordLength = 19;

    explicit LawTextReader(const std::string& text);

    bool hasNumber() const { return m_hasNumber; }
    double number() const { return m_number; }
    // Empty when no number was read or nothing follows it.
    const std::string& word() const { return m_word; }

    // The text without leading and trailing white space equals expected.
    static bool equalsTrimmed(const std::string& text, const std::string& expected);
    // Reads a decimal number (optional sign, digits, point, exponent) starting
    // at text + pos; pos moves past it. False, pos unchanged, when none is there.
    static bool readNumber(const std::string& text, std::size_t& pos, double& number);

private:
    bool m_hasNumber = false;
    double m_number = 0.0;
    std::string m_word;
};

} // namespace Kst

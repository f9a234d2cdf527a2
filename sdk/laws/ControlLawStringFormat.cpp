/*
 * Reads and writes the control-law additions to a number format's text and leaves the common part
 * to StringFormat. readExtra turns a letter into a flag or a prefix mode, and writeExtra emits the
 * same letters so that the text can be read back. read bounds the precision after the base class
 * has parsed the text.
 */
#include "laws/ControlLawStringFormat.h"

#include "laws/UnitPrefix.h"

#include <istream>
#include <ostream>

namespace Kst {

namespace {

// Indexed by prefix mode, so the order must match the constants from Mega to Automatic.
const char PrefixLetters[] = {'M', 'K', 'N', 'm', 'u', 'A'};

} // namespace

ControlLawStringFormat::ControlLawStringFormat(int precision, int flags)
    : StringFormat(precision, flags)
    , m_prefixMode(Automatic)
{
}

ControlLawStringFormat::~ControlLawStringFormat() = default;

void ControlLawStringFormat::read(std::istream& in)
{
    StringFormat::read(in);
    // The text comes from clients; a huge precision must not reach printf.
    if (getPrecision() < MinPrecision)
        setPrecision(MinPrecision);
    else if (getPrecision() > MaxPrecision)
        setPrecision(MaxPrecision);
}

void ControlLawStringFormat::readExtra(char c, std::istream& in)
{
    StringFormat::readExtra(c, in);
    if (c == 'U') {
        setShowUnits(true);
    } else if (c == 'D') {
        setUseLawFormat(true);
    } else if (c == '[') {
        char letter;
        // Unknown letters are skipped and the last known one wins: "[Km]" selects the mode of m.
        // The loop also ends if the stream runs out before the closing bracket.
        while (in.get(letter) && letter != ']') {
            for (int mode = Mega; mode <= Automatic; ++mode) {
                if (letter == PrefixLetters[mode])
                    m_prefixMode = mode;
            }
        }
    }
}

void ControlLawStringFormat::writeExtra(std::ostream& out) const
{
    StringFormat::writeExtra(out);
    if (showUnits())
        out << 'U';
    if (useLawFormat())
        out << 'D';
    // The range check keeps the index inside the letter table; a mode outside it writes no
    // bracket.
    if (m_prefixMode >= Mega && m_prefixMode <= Automatic)
        out << '[' << PrefixLetters[m_prefixMode] << ']';
}

} // namespace Kst

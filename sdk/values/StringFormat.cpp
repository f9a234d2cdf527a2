/*
 * Converts a number format to and from its short text form, such as ".6fZ". parse and toString
 * wrap the virtual read and write in string streams, and these pass the flag letters to readExtra
 * and writeExtra, which a subclass can override.
 */
#include "values/StringFormat.h"

#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

namespace Kst {

StringFormat::StringFormat(int precision, int flags)
    : m_precision(precision)
    , m_flags(flags)
{
}

StringFormat::~StringFormat() = default;

void StringFormat::read(std::istream& in)
{
    // Flags start afresh, but the precision stays as it was when the text has no leading point.
    m_flags = 0;
    char c = 0;
    in >> c;
    if (c == '.') {
        in >> m_precision;
        in >> c;
    }
    if (c == 'f')
        setScientific(false);
    else if (c == 'e')
        setScientific(true);
    // A failed read leaves c as it was, so the last character is handed over
    // once more when the text runs out.
    while (in.good()) {
        in >> c;
        readExtra(c, in);
    }
}

void StringFormat::write(std::ostream& out) const
{
    out << '.' << m_precision << (isScientific() ? 'e' : 'f');
    writeExtra(out);
}

// Unknown letters are ignored. An override must tolerate seeing the last letter twice, as setting
// a flag twice does.
void StringFormat::readExtra(char c, std::istream&)
{
    if (c == 'Z')
        setStripZeros(true);
}

void StringFormat::writeExtra(std::ostream& out) const
{
    if (isStripZeros())
        out << 'Z';
}

void StringFormat::parse(const std::string& text)
{
    std::istringstream in(text);
    // The classic locale keeps digit grouping of the global locale out of the precision.
    in.imbue(std::locale::classic());
    read(in);
}

OxaString StringFormat::toString() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    write(out);
    return out.str();
}

} // namespace Kst

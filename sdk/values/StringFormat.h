#pragma once

#include "values/OxaString.h"

#include <iosfwd>
#include <string>

namespace Kst {

// Precision and notation of a printed number. Text form: "." precision,
// "e" or "f", then the flag letters ("Z" strips trailing zeros); .6fZ is the
// format values print with by default.
class StringFormat
{
public:
    enum Flags
    {
        StripZeros = 0x1,
        Scientific = 0x2
    };

    StringFormat(int precision, int flags);
    StringFormat(const StringFormat&) = default;
    StringFormat& operator=(const StringFormat&) = default;
    virtual ~StringFormat();

    virtual void read(std::istream& in);
    virtual void write(std::ostream& out) const;
    virtual void readExtra(char c, std::istream& in);
    virtual void writeExtra(std::ostream& out) const;

    int getPrecision() const { return m_precision; }
    void setPrecision(int precision) { m_precision = precision; }
    int getFlags() const { return m_flags; }
    bool isScientific() const { return (m_flags & Scientific) != 0; }
    bool isStripZeros() const { return (m_flags & StripZeros) != 0; }
    void setScientific(bool on) { setFlag(Scientific, on); }
    void setStripZeros(bool on) { setFlag(StripZeros, on); }

    void parse(const std::string& text);
    OxaString toString() const;

protected:
    void setFlags(int flags) { m_flags = flags; }
    void setFlag(int mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }

private:
    int m_precision;
    int m_flags;
};

} // namespace Kst

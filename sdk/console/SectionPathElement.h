#pragma once

#include "console/ConsolePathElement.h"

namespace Kst {

// A level that a fixed word names below its parent ("SV", "*", "AT", "DA"
// below an object; "AT", "EN" below a state variable) and that stands for
// what the parent's address names.
template <class Address>
class SectionPathElement : public ConsolePathElement
{
public:
    void assign(const Address& address, ConsolePathElement* parent, Console* console, ULong deviceNumber)
    {
        setContext(parent, console, deviceNumber);
        m_address = address;
        setName(m_word);
    }

    const Address& getAddress() const { return m_address; }

protected:
    explicit SectionPathElement(const char* word)
        : m_word(word)
    {
    }

private:
    const char* m_word;
    Address m_address;
};

} // namespace Kst

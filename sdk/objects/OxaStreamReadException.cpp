/*
 * Builds the message of a stream read error, with the offset added if one is given: 42 yields
 * "Stream read error at offset 42".
 */
#include "objects/OxaStreamReadException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // The classic locale keeps digit grouping out: 1234567 is never written as 1,234,567.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

OxaStreamReadException::OxaStreamReadException()
    : KstException("Stream read error")
{
}

OxaStreamReadException::OxaStreamReadException(Long offset)
    : KstException(numberText("Stream read error at offset ", offset))
{
}

OxaStreamReadException::~OxaStreamReadException() = default;

} // namespace Kst

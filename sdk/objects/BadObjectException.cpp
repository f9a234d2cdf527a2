/*
 * Finishes the message before the base is constructed, since KstException receives it as an
 * argument; id and name share one prefix.
 */
#include "objects/BadObjectException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // The classic locale keeps 12345 from printing as 12,345 under a global locale that groups
    // digits.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadObjectException::BadObjectException(Long objectId)
    : KstException(numberText("Object not found. Object id = ", objectId))
{
}

BadObjectException::BadObjectException(const std::string& objectName)
    : KstException(std::string("Object not found. Object id = ") + objectName)
{
}

BadObjectException::~BadObjectException() = default;

} // namespace Kst

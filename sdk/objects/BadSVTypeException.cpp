/*
 * Words the two cases differently: the numeric form identifies one SV, the string form a class
 * name.
 */
#include "objects/BadSVTypeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Without the classic locale, a global locale with digit grouping could print id 1500 as
    // 1,500.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadSVTypeException::BadSVTypeException(UWord svId)
{
    setMessage(numberText("SV type missmatch. SV id = ", svId));
}

BadSVTypeException::BadSVTypeException(const std::string& className)
{
    setMessage(std::string("SV type missmatch. SV className = ") + className);
}

BadSVTypeException::~BadSVTypeException() = default;

} // namespace Kst

/*
 * Gives a class id and a class name the same message prefix, so only the value after it shows
 * which constructor was used.
 */
#include "objects/BadProcessingObjectTypeException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // A new stream starts with the global locale; the classic one keeps class id 20000 free of
    // digit grouping.
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

BadProcessingObjectTypeException::BadProcessingObjectTypeException(UWord classId)
    : KstException(numberText("Unknown processing object type = ", classId))
{
}

BadProcessingObjectTypeException::BadProcessingObjectTypeException(const std::string& className)
    : KstException(std::string("Unknown processing object type = ") + className)
{
}

BadProcessingObjectTypeException::~BadProcessingObjectTypeException() = default;

} // namespace Kst

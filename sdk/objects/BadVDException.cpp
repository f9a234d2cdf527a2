/*
 * Builds the text for a missing VD and passes it to KstException, labelled as id or name.
 */
#include "objects/BadVDException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

// A byte-sized number streams as a character, so the cast makes id 65 print as 65 and not as A.
BadVDException::BadVDException(UByte vdId)
    : KstException(numberText("VD not found. VD id = ", static_cast<unsigned>(vdId)))
{
}

BadVDException::BadVDException(const std::string& vdName)
    : KstException(std::string("VD not found. VD name = ") + vdName)
{
}

BadVDException::~BadVDException() = default;

} // namespace Kst

/*
 * Builds the message for a repeated parameter id and hands it straight to the KstException
 * constructor.
 */
#include "objects/DuplicateDAParameterException.h"
#include "objects/KstException.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    std::ostringstream text;
    // Without the classic locale, a global locale with digit grouping could print 70000 as
    // "70,000".
    text.imbue(std::locale::classic());
    text << prefix << number;
    return text.str();
}

} // namespace

DuplicateDAParameterException::DuplicateDAParameterException(ULong parameterId)
    : KstException(numberText("Duplicate control found. Control ID = ", parameterId))
{
}

DuplicateDAParameterException::~DuplicateDAParameterException() = default;

} // namespace Kst

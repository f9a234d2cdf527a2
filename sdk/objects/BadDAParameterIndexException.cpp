/*
 * Writes the control id and both index values into one message, using the classic locale so that
 * no number gets digit grouping.
 */
#include "objects/BadDAParameterIndexException.h"

#include <locale>
#include <sstream>

namespace Kst {

BadDAParameterIndexException::BadDAParameterIndexException(ULong parameterId, ULong x, ULong y)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "Control index out of bounds. Control ID = " << parameterId << "Index = " << x << ", " << y;
    setMessage(text.str());
}

BadDAParameterIndexException::~BadDAParameterIndexException() = default;

} // namespace Kst

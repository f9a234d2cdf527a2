/*
 * Builds one of two texts, so a missing device abstraction reads differently from one with the
 * wrong interface.
 */
#include "objects/BadDeviceAbstractionException.h"

#include <locale>
#include <sstream>

namespace Kst {

BadDeviceAbstractionException::BadDeviceAbstractionException(ULong daId, ULong requiredInterface, ULong actualInterface)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // An actual interface of 0 stands for no abstraction, so that text leaves both interfaces out.
    if (actualInterface == 0)
        text << "Missing device abstraction. Id = " << daId;
    else
        text << "Incorrect device abstraction. Id = " << daId << ". Required " << requiredInterface << ". Actual "
             << actualInterface << ".";
    setMessage(text.str());
}

BadDeviceAbstractionException::~BadDeviceAbstractionException() = default;

} // namespace Kst

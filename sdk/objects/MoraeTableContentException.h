/*
 * Thrown by MoraeTable when entries meet a key type that is neither UWord nor String.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class MoraeTableContentException : public KstException
{
public:
    MoraeTableContentException();
    MoraeTableContentException(const MoraeTableContentException&) = default;
    ~MoraeTableContentException() override;
};

} // namespace Kst

#pragma once

#include "laws/ControlLaw.h"

namespace Kst {

// Feet travelled by sound in a delay of 10-microsecond units.
class zelFeetControlLaw : public ControlLaw<float>
{
public:
    zelFeetControlLaw();
    ~zelFeetControlLaw() override;
};

} // namespace Kst

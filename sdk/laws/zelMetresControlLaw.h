#pragma once

#include "laws/ControlLaw.h"

namespace Kst {

// Metres travelled by sound in a delay of 10-microsecond units.
class zelMetresControlLaw : public ControlLaw<float>
{
public:
    zelMetresControlLaw();
    ~zelMetresControlLaw() override;
};

} // namespace Kst

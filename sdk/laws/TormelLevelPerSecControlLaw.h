#pragma once

#include "laws/TormelControlLaw.h"

namespace Kst {

// Level rate in hundredths of a dB per second.
class TormelLevelPerSecControlLaw : public TormelControlLaw
{
public:
    TormelLevelPerSecControlLaw();
    ~TormelLevelPerSecControlLaw() override;
};

} // namespace Kst

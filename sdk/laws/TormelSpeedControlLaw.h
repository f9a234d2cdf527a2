#pragma once

#include "laws/TormelLogControlLaw.h"

namespace Kst {

// Times as a million times the decimal logarithm of milliseconds, shown in seconds.
class TormelSpeedControlLaw : public TormelLogControlLaw
{
public:
    TormelSpeedControlLaw();
    TormelSpeedControlLaw(int min, int max);
    ~TormelSpeedControlLaw() override;

    double toDisplay(const int& value) const override;
    int fromDisplay(double display) const override;
};

} // namespace Kst

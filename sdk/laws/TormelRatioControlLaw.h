#pragma once

#include "laws/TormelScalarControlLaw.h"

namespace Kst {

// Compression ratio N:1; above the top of the range stands the "inf" value.
class TormelRatioControlLaw : public TormelScalarControlLaw
{
public:
    TormelRatioControlLaw();
    ~TormelRatioControlLaw() override;

    // The top of the range itself stays a finite ratio; only values above it
    // become the out value.
    bool limit(const int& min, const int& max, bool useMinOut, bool useMaxOut, int& value) const override;
};

} // namespace Kst

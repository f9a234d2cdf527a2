#pragma once

#include "laws/TormelScalarControlLaw.h"

namespace Kst {

// Stereo position 0 (left) to 10000 (right), 5000 the centre; shown as the
// side and the percentage of travel away from the centre, such as 50L.
class TormelPanControlLaw : public TormelScalarControlLaw
{
public:
    TormelPanControlLaw();
    ~TormelPanControlLaw() override;

    OxaString toString(const int& value, const int& min, const int& max, bool useMinOut, bool useMaxOut,
                       const ControlLawStringFormat& format) const override;
    int fromString(const OxaString& text) const override;
    // fromString, and whether the text named a side or held a number.
    bool parseString(const OxaString& text, int& value) const override;
};

} // namespace Kst

/*
 * Supplies the band gains as the scene to keep, and flattens them on request.
 */
#include "objects/PEQ.h"

std::vector<Kst::UWord> PEQ::sceneSvIds()
{
    std::vector<Kst::UWord> ids;
    for (unsigned band = 0; band < bandCount(); ++band)
        ids.push_back(bandGainId(band));
    return ids;
}

bool PEQ::isBandEdit(Kst::SVBase& sv)
{
    return definitionName(sv) == "Gain";
}

void PEQ::showCurve(const Kst::OxaString&)
{
    // Stored first, while the bands still hold the gains about to be flattened.
    storeScene();
    flattenGains(bandCount());
}

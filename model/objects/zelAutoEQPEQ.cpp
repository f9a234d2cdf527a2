/*
 * Supplies the EQ base class with the band SVs, the test for band edits and the curve to show. The
 * text "ViraRI" copies the measured values over the band SVs; other texts that reach showCurve
 * flatten the gains.
 */
#include "objects/zelAutoEQPEQ.h"

#include "base/Exceptions.h"

namespace {

// Frequency, Gain, Q, Slope and Type of band b are SVs 10 b + 5 to 10 b + 9.
const unsigned FirstBandSv = 5;
const unsigned BandSvCount = 5;
const unsigned MeasuredOffset = 1000;

} // namespace

std::vector<Kst::UWord> zelAutoEQPEQ::sceneSvIds()
{
    std::vector<Kst::UWord> ids;
    for (unsigned band = 0; band < bandCount(); ++band) {
        for (unsigned k = 0; k < BandSvCount; ++k)
            ids.push_back(static_cast<Kst::UWord>(10 * band + FirstBandSv + k));
    }
    return ids;
}

bool zelAutoEQPEQ::isBandEdit(Kst::SVBase& sv)
{
    const Kst::OxaString name = definitionName(sv);
    return name == "Frequency" || name == "Gain" || name == "Type" || name == "Q" || name == "Slope";
}

void zelAutoEQPEQ::showCurve(const Kst::OxaString& text)
{
    if (text == "ViraRI")
        showMeasuredBands();
    else
        flattenGains(bandCount());
}

void zelAutoEQPEQ::showMeasuredBands()
{
    unsigned measured = 0;
    try {
        measured = attribute<Kst::UByte>("AutoEqBands");
    } catch (const Kst::KstException&) {
        // Without the attribute every band shows.
        measured = bandCount();
    }
    // For band 1 the ids are 15 to 19, so Frequency in SV 15 is taken from SV 1015. Bands from the
    // measured count upwards keep their values. The writes carry this object's own address as
    // their source.
    for (unsigned band = 0; band < measured; ++band) {
        for (unsigned k = 0; k < BandSvCount; ++k) {
            const auto id = static_cast<Kst::UWord>(10 * band + FirstBandSv + k);
            setSvValue<float>(id, svValue<float>(static_cast<Kst::UWord>(id + MeasuredOffset)), getObjectAddress());
        }
    }
}

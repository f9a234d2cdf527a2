/*
 * Collects separately reported band levels and publishes them as one text once a fresh level of
 * each band is in. A read of AllMeters clears band bits and requests levels; each report sets its
 * bit again, and the full mask triggers publish. Rate changes take a separate path, straight to
 * the DA's time parameter.
 */
#include "objects/RealTimeAnalyser.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "statevars/SVBase.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

namespace {

// Bits 0 to 30, one for each of the 31 bands; it has to change together with Bands.
const Kst::ULong AllBands = 0x7FFFFFFF;

} // namespace

RealTimeAnalyser::RealTimeAnalyser(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                                   const Kst::OxaObjectStructureBase* structure, const Constants& constants)
    : ProcessingObject(objectId, classId, name, structure)
    , m_constants(constants)
{
}

RealTimeAnalyser::RealTimeAnalyser(Kst::UWord classId, const Constants& constants)
    : ProcessingObject(classId)
    , m_constants(constants)
{
}

void RealTimeAnalyser::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!changed || sv->getId() != RateId)
        return;
    Kst::DeviceAbstraction& da = *getDAByName(m_constants.daName);
    const Kst::OxaString rate = valueText(*sv);
    // Matched by shown text, not by number. For RTA, "Slow" writes 350 and "Fast" 25; another text
    // leaves the time constant as it was.
    if (rate == "Slow")
        setParameter(da, m_constants.timeParameter, m_constants.slowTime, 0);
    else if (rate == "Fast")
        setParameter(da, m_constants.timeParameter, m_constants.fastTime, 0);
}

void RealTimeAnalyser::readSensor(Kst::SVBase* sv)
{
    ProcessingObject::readSensor(sv);
    if (sv->getId() != AllMetersId)
        return;
    Kst::DeviceAbstraction& da = *getDA(DAId);
    Kst::DAParameterBase& bands = *da.findParameter(m_constants.bandParameterId);
    // A band whose request is still outstanding is left to answer it.
    for (Kst::ULong band = 0; band < Bands; ++band) {
        const Kst::DAParameterIndex index(band, 0);
        if (bands.isModified(index, false))
            continue;
        // Cleared before the request, so that an answer arriving during the call is not wiped out.
        // For band 3 this clears the bit with value 8.
        m_bandMask &= ~(1u << band);
        da.requestSensorReadById(m_constants.bandParameterId, index);
    }
}

void RealTimeAnalyser::onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                                         Kst::DAParameterBase* parameter)
{
    ProcessingObject::onParameterChange(daId, parameterId, index, parameter);
    if (daId != DAId || parameterId != m_constants.bandParameterId)
        return;
    // The remainder keeps the shift below 32, the width of the unsigned constant.
    m_bandMask |= 1u << (index.x % 32);
    // Until the next read clears them, every further report publishes again.
    if (m_bandMask == AllBands)
        publish(*parameter);
}

void RealTimeAnalyser::publish(Kst::DAParameterBase& bands)
{
    // Gain is read once per publish, so all bands in a text share the same offset; a level of
    // -20.5 with Gain 3 is shown as -17.5.
    const float gain = svValue<float>(GainId);
    const Kst::StringFormat oneDecimal(1, 0);
    Kst::OxaString text;
    for (Kst::ULong band = 0; band < Bands; ++band) {
        if (band != 0)
            text += " ";
        const float level = static_cast<float>(bands.getValueAsDouble(Kst::DAParameterIndex(band, 0)));
        text += Kst::toString(level + gain, oneDecimal);
    }
    // The object hears of this store too, but onSvChange ignores it because the id is not RateId.
    storeSv<Kst::OxaString>(AllMetersId, text);
}

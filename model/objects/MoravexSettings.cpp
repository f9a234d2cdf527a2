/*
 * Keeps a cached clock reference and forces the AES sample-rate converters on while that reference
 * is not an AES input. Two hooks share the work: onSvChange switches the converters on when the
 * reference moves away from AES, and validateSvChange then refuses to let them be switched off.
 * Both stand aside while the object recalls or is inactive.
 */
#include "objects/MoravexSettings.h"

#include "addresses/InternalAddress.h"
#include "statevars/SVBase.h"

MoravexSettings::MoravexSettings(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                                 const Kst::OxaObjectStructureBase* structure)
    : Kst::OxaObject(objectId, classId, name, structure)
{
}

MoravexSettings::MoravexSettings(Kst::UWord classId)
    : Kst::OxaObject(classId)
{
}

MoravexSettings::~MoravexSettings() = default;

void MoravexSettings::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    Kst::OxaObject::onSvChange(sv, changed, source);
    if (!changed || sv->getId() != SampleRateReferenceId)
        return;
    // Cached before the recall and activity checks, so clockIsFromAES stays current even when the
    // converters are left alone.
    m_sampleRateReference =
        static_cast<Kst::UByte>(static_cast<long long>(sv->getValueUnits(Kst::InternalAddress(), false)));
    if (isRecalling() || !isActive() || clockIsFromAES())
        return;
    const Kst::InternalAddress internal;
    for (Kst::UWord converter : {AESCh12SRCId, AESCh34SRCId}) {
        // Only a converter that is off gets written, so one already on causes no further change.
        if (getSvValue<Kst::ULong>(converter, internal) == 0)
            setSvValue<Kst::ULong>(converter, 1, internal);
    }
}

void MoravexSettings::validateSvChange(Kst::SVBase* sv, Kst::OxaValue& value, const Kst::GlobalAddress& requester)
{
    Kst::OxaObject::validateSvChange(sv, value, requester);
    const Kst::UWord id = sv->getId();
    if ((id != AESCh12SRCId && id != AESCh34SRCId) || isRecalling() || !isActive())
        return;
    // Reads the SV itself, not the cached member. With reference 0, a request for 0 becomes 1;
    // with reference 2 or 3 the request stands.
    const Kst::ULong reference = getSvValue<Kst::ULong>(SampleRateReferenceId, Kst::InternalAddress());
    if (reference != 2 && reference != 3)
        value = Kst::OxaValue(static_cast<Kst::ULong>(1));
}

void MoravexSettings::tick(Kst::ULong)
{
}

void MoravexSettings::refreshClockReference()
{
    updateClockReference(isActive());
}

void MoravexSettings::updateClockReference(bool)
{
    // The offline model has no clock hardware to program.
}

bool MoravexSettings::clockIsFromAES() const
{
    return m_sampleRateReference == 2 || m_sampleRateReference == 3;
}

void sampleRateReferenceChoices(Kst::UByte hardwareVersion, std::vector<Kst::OxaString>& choices)
{
    // Order matters: counted from 0, AES 1&2 and AES 3&4 are entries 2 and 3, the values
    // clockIsFromAES tests, and the card's entry is 4.
    choices.insert(choices.end(), {"Internal 48 kHz", "Internal 96 kHz", "AES 1&2", "AES 3&4"});
    if (hardwareVersion == 1)
        choices.push_back("Dante");
    else if (hardwareVersion == 2)
        choices.push_back("Wex link");
}

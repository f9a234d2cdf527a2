#pragma once

#include "objects/OxaObject.h"

#include <vector>

// The node's "Settings" object: global device settings. While the clock does
// not come from an AES input, both AES inputs keep their sample-rate
// converters on.
class MoravexSettings : public Kst::OxaObject
{
public:
    static constexpr Kst::UWord AESCh12SRCId = 222;
    static constexpr Kst::UWord AESCh34SRCId = 223;
    static constexpr Kst::UWord SampleRateReferenceId = 224;

    MoravexSettings(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                    const Kst::OxaObjectStructureBase* structure);
    explicit MoravexSettings(Kst::UWord classId);
    ~MoravexSettings() override;

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    void validateSvChange(Kst::SVBase* sv, Kst::OxaValue& value, const Kst::GlobalAddress& requester) override;
    // No periodic work, and none below.
    void tick(Kst::ULong elapsedMs) override;

    // Called when an option card became the clock source; the one place
    // where the clock reference would be applied again.
    void refreshClockReference();

private:
    void updateClockReference(bool active);
    bool clockIsFromAES() const;

    Kst::UByte m_sampleRateReference = 0;
};

// Appends the sample-rate reference choices of a hardware version (0
// Standard, 1 Dante, 2 WexLink; any other gives those of Standard).
void sampleRateReferenceChoices(Kst::UByte hardwareVersion, std::vector<Kst::OxaString>& choices);

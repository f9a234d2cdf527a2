#pragma once

#include "objects/VD.h"

// The processor's own virtual device 0 ("Node"). Its Password is write-only.
// It takes the hardware
// version stored in the presets database when it is built, keeps the built-in
// user's password and the node's instance name in step with its Password and
// DeviceName SVs, and gives the settings object the clock choices of the
// hardware when HardwareVersion changes.
class zelMoravexNode : public Kst::VD
{
public:
    static constexpr Kst::UWord PasswordId = 1;
    static constexpr Kst::UWord RebootId = 2;
    static constexpr Kst::UWord DeviceNameId = 3;
    static constexpr Kst::UWord HardwareVersionId = 4;

    zelMoravexNode(Kst::UByte vdId, Kst::UWord classId, const Kst::OxaString& name,
                   const Kst::OxaObjectStructureBase* structure);
    explicit zelMoravexNode(Kst::UWord classId);
    ~zelMoravexNode() override;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

private:
    void loadStoredHardwareVersion();
    void applyHardwareVersion(Kst::SVBase& hardwareVersion);
};

#pragma once

#include "objects/ProcessingObject.h"

#include <vector>

// Passes one of its user inputs, chosen by SourceSelect. The last input
// carries the signal generator, which SignalGeneratorControl may put in place
// of the program or silence everything with.
class zelMoravexRouter1ofN : public ProcessingObject
{
public:
    static constexpr Kst::UWord SourceSelectId = 0;
    static constexpr Kst::UWord SignalGeneratorControlId = 3;

    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

    // Input k alone is open; gains stay. An input past the last mutes all.
    void selectSource(Kst::ULong k);
    // 1: the generator alone; 2: nothing; otherwise the selected source.
    void applySignalGeneratorControl(Kst::UByte control, Kst::UByte source);

private:
    Kst::ULong m_numInputs = 0;
    Kst::DeviceAbstraction* m_mixer = nullptr;
    std::vector<Kst::OxaString> m_sourceNames;
};

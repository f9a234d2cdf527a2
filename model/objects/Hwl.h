#pragma once

#include "objects/ProcessingObject.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace Kst {
class DAParameterBase;
} // namespace Kst

// The feedback suppressor. The DSP places up to twelve notch filters and
// reports each by its own filter number (the DA band); the user sees them in
// display slots, fixed filters in the first MaxFixedFilters slots and live
// ones after them. The object keeps the two numberings mapped onto each
// other, publishes reports into the right slot, keeps only fixed filters in
// presets and re-creates them in the DSP when stored settings are applied.
class Hwl : public ProcessingObject
{
public:
    static constexpr Kst::UWord ClearAllId = 3;
    static constexpr Kst::UWord ClearLiveId = 4;
    static constexpr Kst::UWord MaxTotalFiltersId = 5;
    static constexpr Kst::UWord MaxFixedFiltersId = 6;
    // Slot s has Frequency, Gain, Q and FilterStatus at 20 + 10 s + 0 to 3.
    static constexpr Kst::UWord FirstSlotId = 20;

    // A filter's kind, as the DSP reports it and the slot shows it.
    enum Mode : std::uint32_t
    {
        NoFilter = 0,
        FixedFilter = 1,
        LiveFilter = 2
    };

    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;
    void validateSvChange(Kst::SVBase* sv, Kst::OxaValue& value, const Kst::GlobalAddress& requester) override;
    void onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                           Kst::DAParameterBase* parameter) override;
    void onFilterEvent(Kst::SVBase* sv, Kst::ULong& flags) override;

private:
    struct Filter
    {
        float frequency = 0;
        float q = 0;
        float gain = 0;
        std::uint32_t mode = NoFilter;
    };

    void resetFilter(int daBand);
    void clearSlotSvs(int slot);
    void publishFilter(int slot, int daBand);
    int slotOfDaBand(int daBand);
    bool swapEntries(std::vector<std::int32_t>& table, int index, int value);
    void checkSlotRange(int slot, std::uint32_t mode);
    int assignSlot(int daBand, std::uint32_t mode);
    void publishPending();
    void clearFilters(bool liveOnly);

    void refreshMaxima();
    void refreshMaxTotal();
    void onModeReport(int daBand, std::uint32_t mode);
    void onValueReport(int daBand, Kst::ULong parameterId, float value);
    void applyStoredSlot(Kst::SVBase& status);
    // A broken bookkeeping rule ends the event that found it.
    void require(bool holds, const char* check);
    void reportBroken(const char* outcome, const std::exception& broken);

    static Kst::UWord slotSv(int slot, int member) { return static_cast<Kst::UWord>(FirstSlotId + 10 * slot + member); }

    Kst::DeviceAbstraction* da = nullptr;
    std::int32_t _maxTotalFilters = 0;
    std::int32_t maxFixedFilters = 0;
    std::vector<Filter> filters;
    std::vector<std::int32_t> daToSlot;
    std::vector<std::int32_t> slotToDa;
    std::vector<bool> pendingPublish;
};

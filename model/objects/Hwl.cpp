/*
 * Shows the filters that a DSP reports by band in numbered slots of SVs. Reports enter through
 * onParameterChange, are kept in filters, and go out to the slot named by daToSlot. Fixed filters
 * take the slots below maxFixedFilters, live ones those from there up to _maxTotalFilters.
 * daToSlot and slotToDa are inverses of each other and must change together. A band that finds no
 * free slot waits in pendingPublish until a filter goes away or the fixed maximum changes. init
 * must run first, because it sizes the tables.
 */
#include "objects/Hwl.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "statevars/SVBase.h"
#include "values/ObjectOutputHandler.h"

#include <algorithm>
#include <stdexcept>

namespace {

const Kst::ULong GainMeterId = ProcessingObject::fullParameterId(119, 0x15);
const Kst::ULong FrequencyMeterId = ProcessingObject::fullParameterId(119, 0x16);
const Kst::ULong QMeterId = ProcessingObject::fullParameterId(119, 0x17);
const Kst::ULong ModeMeterId = ProcessingObject::fullParameterId(119, 0x18);

// Members of a slot, as offsets from its first SV.
const int FrequencyMember = 0;
const int GainMember = 1;
const int QMember = 2;
const int StatusMember = 3;

const Kst::ULong InPresetFlag = 0x10000;
const Kst::ULong InCurrentFlag = 0x40000;

// Thrown by require and caught in the parameter and SV handlers, so a failed check ends the
// handling of one report or change and is logged.
struct BrokenInvariant : std::logic_error
{
    using std::logic_error::logic_error;
};

} // namespace

void Hwl::reportBroken(const char* outcome, const std::exception& broken)
{
    Kst::objectOutput(Kst::ObjectOutputHandler::ObjectCategory, 0,
                      getName() + ": " + outcome + ", broken rule: " + broken.what());
}

void Hwl::require(bool holds, const char* check)
{
    if (!holds)
        throw BrokenInvariant(check);
}

// Band n starts in slot n, with no filter in it. The table sizes are settled here: if the total is
// 12 now and the SV later says 16, refreshMaxTotal keeps it at 12.
void Hwl::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    da = getDAByName("da_Hwl");
    _maxTotalFilters = svValue<Kst::UByte>(MaxTotalFiltersId);
    maxFixedFilters = svValue<Kst::UByte>(MaxFixedFiltersId);
    const auto count = static_cast<std::size_t>(std::max(_maxTotalFilters, 0));
    filters.assign(count, Filter());
    daToSlot.resize(count);
    slotToDa.resize(count);
    for (std::size_t band = 0; band < count; ++band)
        daToSlot[band] = slotToDa[band] = static_cast<std::int32_t>(band);
    pendingPublish.assign(count, false);
}

void Hwl::refreshMaxTotal()
{
    _maxTotalFilters = svValue<Kst::UByte>(MaxTotalFiltersId);
    // The tables were sized for the filters the DSP has.
    _maxTotalFilters = std::min(_maxTotalFilters, static_cast<std::int32_t>(filters.size()));
}

void Hwl::refreshMaxima()
{
    refreshMaxTotal();
    maxFixedFilters = svValue<Kst::UByte>(MaxFixedFiltersId);
}

// The band keeps its place in the slot mapping; assignSlot sees the slot as free because the mode
// is NoFilter again.
void Hwl::resetFilter(int daBand)
{
    filters[daBand] = Filter();
    pendingPublish[daBand] = false;
}

void Hwl::clearSlotSvs(int slot)
{
    // Written under the object's own address, which onSvChange ignores, so that clearing a slot is
    // not handled as a change from outside.
    const Kst::GlobalAddress& self = getObjectAddress();
    setSvValue<Kst::UByte>(slotSv(slot, StatusMember), NoFilter, self);
    setSvValue<float>(slotSv(slot, GainMember), 0.0f, self);
    setSvValue<float>(slotSv(slot, FrequencyMember), 0.0f, self);
    setSvValue<float>(slotSv(slot, QMember), 0.0f, self);
}

void Hwl::publishFilter(int slot, int daBand)
{
    const Kst::GlobalAddress& self = getObjectAddress();
    const Filter& filter = filters[daBand];
    setSvValue<Kst::UByte>(slotSv(slot, StatusMember), static_cast<Kst::UByte>(filter.mode), self);
    setSvValue<float>(slotSv(slot, GainMember), filter.gain, self);
    setSvValue<float>(slotSv(slot, FrequencyMember), filter.frequency, self);
    setSvValue<float>(slotSv(slot, QMember), filter.q, self);
}

// Throws for a band outside the current total, so callers need a handler for BrokenInvariant.
int Hwl::slotOfDaBand(int daBand)
{
    refreshMaxTotal();
    require(daBand >= 0 && daBand < _maxTotalFilters, "daBand < _maxTotalFilters");
    return daToSlot[daBand];
}

// Puts value at index and gives the old entry to the place where value stood, so the table stays a
// permutation. In {0, 1, 2, 3}, index 2 and value 0 give {2, 1, 0, 3}. The check comes before both
// writes, so a failure leaves the table as it was.
bool Hwl::swapEntries(std::vector<std::int32_t>& table, int index, int value)
{
    const auto end = table.begin() + _maxTotalFilters;
    const auto found = std::find(table.begin(), end, value);
    require(found != end && index >= 0 && index < _maxTotalFilters, "false");
    *found = table[index];
    table[index] = value;
    return true;
}

void Hwl::checkSlotRange(int slot, std::uint32_t mode)
{
    refreshMaxima();
    if (mode == FixedFilter)
        require(slot >= 0 && slot < maxFixedFilters, "false");
    else
        require(slot >= maxFixedFilters && slot < _maxTotalFilters, "false");
}

// Finds the first slot of the mode's range whose band has no filter, and moves the band there; -1
// means the range is full and the mapping is unchanged. With 4 fixed of 12 in total, a live filter
// tries slots 4 to 11.
int Hwl::assignSlot(int daBand, std::uint32_t mode)
{
    refreshMaxima();
    require(daBand >= 0 && daBand < _maxTotalFilters, "daBand < _maxTotalFilters");
    const int first = mode == FixedFilter ? 0 : maxFixedFilters;
    // The fixed maximum can stand above a total that was just lowered, so the end is capped to
    // stay inside the tables.
    const int end = mode == FixedFilter ? std::min(maxFixedFilters, _maxTotalFilters) : _maxTotalFilters;
    int slot = first;
    while (slot < end && filters[slotToDa[slot]].mode != NoFilter)
        ++slot;
    if (slot >= end)
        return -1;
    // The band now shows in the slot; the band that showed there takes the
    // band's former slot.
    if (swapEntries(daToSlot, daBand, slot) && swapEntries(slotToDa, slot, daBand)) {
        checkSlotRange(slot, mode);
        return slot;
    }
    return daBand;
}

// Tries waiting bands in ascending order. One that still finds no slot stays marked for the next
// call.
void Hwl::publishPending()
{
    for (int band = 0; band < static_cast<int>(pendingPublish.size()); ++band) {
        if (!pendingPublish[band])
            continue;
        const int slot = assignSlot(band, filters[band].mode);
        if (slot != -1) {
            pendingPublish[band] = false;
            publishFilter(slot, band);
        }
    }
}

void Hwl::clearFilters(bool liveOnly)
{
    refreshMaxima();
    if (liveOnly) {
        // Live filters are known by their slot, so the bands to reset are looked up through
        // slotToDa. The mapping itself stays, as fixed filters may depend on it.
        for (int slot = maxFixedFilters; slot < _maxTotalFilters; ++slot)
            resetFilter(slotToDa[slot]);
    } else {
        for (int band = 0; band < _maxTotalFilters; ++band) {
            resetFilter(band);
            // With no filter left, band n can go back to slot n.
            daToSlot[band] = slotToDa[band] = band;
        }
    }
    for (int slot = liveOnly ? maxFixedFilters : 0; slot < _maxTotalFilters; ++slot)
        clearSlotSvs(slot);
}

void Hwl::onParameterChange(Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex& index,
                            Kst::DAParameterBase* parameter)
{
    ProcessingObject::onParameterChange(daId, parameterId, index, parameter);
    if (parameterId != GainMeterId && parameterId != FrequencyMeterId && parameterId != QMeterId
        && parameterId != ModeMeterId)
        return;
    // Throughout the report handlers the band is the DSP's index; the slot comes from the mapping
    // alone.
    const auto band = static_cast<int>(index.x);
    try {
        require(band < static_cast<int>(filters.size()), "daBand < _maxTotalFilters");
        const double value = parameter->getValueAsDouble(index);
        if (parameterId == ModeMeterId)
            onModeReport(band, static_cast<std::uint32_t>(value));
        else
            onValueReport(band, parameterId, static_cast<float>(value));
    } catch (const BrokenInvariant& broken) {
        reportBroken("filter report ignored", broken);
    }
}

void Hwl::onValueReport(int daBand, Kst::ULong parameterId, float value)
{
    Filter& filter = filters[daBand];
    float& stored = parameterId == GainMeterId        ? filter.gain
                    : parameterId == FrequencyMeterId ? filter.frequency
                                                      : filter.q;
    if (value == stored)
        return;
    // Stored even when nothing is shown yet: values that arrive before the mode, or while the band
    // waits for a slot, go out later through publishFilter.
    stored = value;
    if (filter.mode == NoFilter || pendingPublish[daBand])
        return;
    const int member = parameterId == GainMeterId        ? GainMember
                       : parameterId == FrequencyMeterId ? FrequencyMember
                                                         : QMember;
    setSvValue<float>(slotSv(slotOfDaBand(daBand), member), value, getObjectAddress());
}

void Hwl::onModeReport(int daBand, std::uint32_t mode)
{
    Filter& filter = filters[daBand];
    if (mode == filter.mode)
        return;
    if (filter.mode == NoFilter) {
        // The slot is sought before the mode is stored. Otherwise the band's own slot would count
        // as taken, and a failed check would leave a mode without a placement.
        const int slot = assignSlot(daBand, mode);
        filter.mode = mode;
        if (slot == -1)
            pendingPublish[daBand] = true;
        else
            publishFilter(slot, daBand);
    } else if (mode == NoFilter) {
        clearSlotSvs(slotOfDaBand(daBand));
        // Must precede publishPending, which can hand the slot to a waiting band only once this
        // one has no mode.
        resetFilter(daBand);
        publishPending();
    }
    // A filter changing between fixed and live keeps the kind it was placed as.
}

void Hwl::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (isOwnChange(source))
        return;
    const Kst::UWord id = sv->getId();
    // Handled before the active test, so waiting filters are also placed while settings are being
    // applied. By now the SV holds the maximum that assignSlot reads.
    if (id == MaxFixedFiltersId) {
        try {
            publishPending();
        } catch (const BrokenInvariant& broken) {
            reportBroken("change not followed", broken);
        }
    }
    if (!isActive()) {
        // Stored settings are being applied.
        if (id >= FirstSlotId && (id - FirstSlotId) % 10 == StatusMember)
            applyStoredSlot(*sv);
        return;
    }
    try {
        if (id == MaxTotalFiltersId) {
            refreshMaxima();
            if (_maxTotalFilters < maxFixedFilters) {
                // onSvChange ignores this write as the object's own, so the member is set here as
                // well.
                setSvValue<Kst::UByte>(MaxFixedFiltersId, static_cast<Kst::UByte>(_maxTotalFilters),
                                       getObjectAddress());
                maxFixedFilters = _maxTotalFilters;
            }
        } else if ((id == ClearAllId || id == ClearLiveId)
                   && sv->getValuePercent(Kst::InternalAddress(), false) == 1.0) {
            // Reached only at exactly 1.0; a write of 0 clears nothing.
            clearFilters(id == ClearLiveId);
            // The binding passes the 1 and then the 0 on to the DSP.
            sv->setValuePercent(0.0, Kst::InternalAddress(), true);
        }
    } catch (const BrokenInvariant& broken) {
        reportBroken("change not followed", broken);
    }
}

// Runs when a slot's status SV changes while the object is inactive. The slot's frequency, gain
// and Q are read as they stand, so they must be restored before the status. An id of FirstSlotId +
// 23 is the status of slot 2.
void Hwl::applyStoredSlot(Kst::SVBase& status)
{
    const int slot = (status.getId() - FirstSlotId) / 10;
    try {
        if (valueText(status) != "Fixed") {
            clearSlotSvs(slot);
            return;
        }
        const float frequency = svValue<float>(slotSv(slot, FrequencyMember));
        const float gain = svValue<float>(slotSv(slot, GainMember));
        const float q = svValue<float>(slotSv(slot, QMember));
        setParameter(*da, "p_NewFixedFilterFrequency", frequency, 0);
        setParameter(*da, "p_NewFixedFilterGain", gain, 0);
        setParameter(*da, "p_NewFixedFilterQ", q, 0);
        // The three values go out first, then the set parameter goes to 1 and back to 0.
        setParameter(*da, "p_SetFixedFilter", 1, 0);
        setParameter(*da, "p_SetFixedFilter", 0, 0);
        if (slot < static_cast<int>(filters.size())) {
            // Entered under the slot number as band, in line with the mapping that init sets up.
            Filter& filter = filters[slot];
            filter.frequency = frequency;
            filter.q = q;
            filter.gain = gain;
            filter.mode = FixedFilter;
        }
    } catch (const Kst::KstException&) {
        // A slot that cannot be restored stays as the DSP reports it.
    }
}

void Hwl::validateSvChange(Kst::SVBase* sv, Kst::OxaValue& value, const Kst::GlobalAddress& requester)
{
    ProcessingObject::validateSvChange(sv, value, requester);
    if (sv->getId() != MaxFixedFiltersId)
        return;
    try {
        refreshMaxTotal();
        // A request above the total is cut down in place: 15 with a total of 12 becomes 12, for
        // the SV as well.
        int end = static_cast<int>(value.toDouble());
        if (end > _maxTotalFilters) {
            end = _maxTotalFilters;
            value.setValue<Kst::UByte>(static_cast<Kst::UByte>(end));
        }
        // Raising the maximum from 4 to 6 blanks slots 4 and 5 and marks their bands as waiting.
        // The bands keep their mode and values, from which they are published again. Lowering it
        // moves nothing.
        if (maxFixedFilters < end) {
            // Live filters in slots that become fixed move on to live slots.
            for (int slot = std::max(maxFixedFilters, 0); slot < end; ++slot) {
                const int band = slotToDa[slot];
                if (filters[band].mode != NoFilter) {
                    pendingPublish[band] = true;
                    clearSlotSvs(slot);
                }
            }
            // They are placed once the SV holds the new maximum (onSvChange),
            // so that they land among the live slots that remain.
        }
        maxFixedFilters = end;
    } catch (const BrokenInvariant& broken) {
        reportBroken("change not followed", broken);
    }
}

// Decides for a whole slot by its status, so that its members are kept or left out together.
void Hwl::onFilterEvent(Kst::SVBase* sv, Kst::ULong& flags)
{
    ProcessingObject::onFilterEvent(sv, flags);
    const Kst::UWord id = sv->getId();
    if (id < FirstSlotId)
        return;
    // For the gain of slot 2, at FirstSlotId + 21, this takes off 1 and adds 3, which gives the
    // status at FirstSlotId + 23.
    const auto statusId = static_cast<Kst::UWord>(id - (id - FirstSlotId) % 10 + StatusMember);
    if (!hasSv(statusId, Kst::InternalAddress()))
        return;
    // Only fixed filters are kept; live ones come back from the DSP.
    if (valueText(svById(statusId)) != "Fixed")
        flags &= ~(InPresetFlag | InCurrentFlag);
}

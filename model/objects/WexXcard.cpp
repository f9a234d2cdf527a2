/*
 * Carries data both ways between the card's SVs and the process's single driver. tick copies the
 * driver's status and readings into SVs, while onSvChange hands changed settings to passOn, which
 * picks the driver call by SV id. The error resets work like push buttons: after the driver call,
 * rearm puts the SV back to 0.
 */
#include "objects/WexXcard.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "objects/WexXDriver.h"
#include "statevars/SVBase.h"

#include <string>

namespace {

const int InputChannels = 8;
const int OutputChannels = 6;
const int FirstOutputBusChannel = 17;
const std::uint8_t Running = 2;

// Clears an object's active flag for a scope and sets it again after.
class ActiveGuard
{
public:
    explicit ActiveGuard(Kst::OxaObject& object)
        : m_object(object)
    {
        m_object.setActive(false);
    }
    ~ActiveGuard() { m_object.setActive(true); }
    ActiveGuard(const ActiveGuard&) = delete;
    ActiveGuard& operator=(const ActiveGuard&) = delete;

private:
    Kst::OxaObject& m_object;
};

} // namespace

void WexXcard::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    // Ids step by ten per channel: for c = 7 the base is 170, so SV 171 gets "Wex link 8" and SV
    // 170 the assignment 8.
    for (int c = 0; c < InputChannels; ++c) {
        const auto base = static_cast<Kst::UWord>(FirstInputId + 10 * c);
        storeSv<Kst::OxaString>(base + 1, Kst::OxaString("Wex link " + std::to_string(c + 1)));
        storeSv<Kst::ULong>(base, static_cast<Kst::ULong>(c + 1));
    }
    for (int c = 0; c < OutputChannels; ++c)
        storeSv<Kst::ULong>(static_cast<Kst::UWord>(FirstOutputId + 10 * c),
                            static_cast<Kst::ULong>(c + FirstOutputBusChannel));
}

void WexXcard::tick(Kst::ULong elapsedMs)
{
    ProcessingObject::tick(elapsedMs);
    WexXDriver& driver = WexXDriver::instance();
    const std::uint8_t status = driver.getStatus();
    storeSv<Kst::UByte>(CardStatusId, status);
    // A card that is not running still reports its status; the readings below are then not
    // refreshed.
    if (status != Running)
        return;
    storeSv<Kst::OxaString>(5, Kst::OxaString(driver.getVersion()));
    storeSv<Kst::OxaString>(6, Kst::OxaString(driver.getMacAddress()));
    storeSv<Kst::OxaString>(7, Kst::OxaString(driver.getMasterMacAddress()));
    storeSv<Kst::UByte>(8, driver.getMasterPriority());
    storeSv<Kst::UByte>(9, driver.getCurrentSampleRate());
    storeSv<Kst::ULong>(4, driver.getCableStatus());
    storeSv<Kst::UByte>(11, driver.getInputPortStatus());
    storeSv<Kst::UByte>(21, driver.getOutputPortStatus());
    storeSv<Kst::ULong>(12, driver.getInputCorrectedCount());
    storeSv<Kst::ULong>(13, driver.getInputErrorCount());
    storeSv<Kst::ULong>(22, driver.getOutputCorrectedCount());
    storeSv<Kst::ULong>(23, driver.getOutputErrorCount());
}

void WexXcard::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!changed)
        return;
    // A setting the card cannot take leaves the SV as it is.
    try {
        passOn(sv->getId(), static_cast<long>(sv->getValueUnits(Kst::InternalAddress(), false)));
    } catch (const Kst::KstException&) {
        // No settings object for the clock, or one without the clock reference.
    }
}

void WexXcard::passOn(Kst::UWord id, long value)
{
    WexXDriver& driver = WexXDriver::instance();
    const auto byte = [](long number) { return static_cast<std::uint8_t>(number); };
    switch (id) {
    // During a recall the value goes straight to the driver; otherwise an active object only
    // refreshes the clock, and an inactive one does nothing.
    case SampleRateId:
        if (isRecalling())
            driver.setSampleRate(static_cast<std::int32_t>(value));
        else if (isActive())
            refreshClockIfCardIsSource();
        return;
    case PriorityId:
        driver.setPriority(byte(value));
        return;
    case InputPortEnableId:
        driver.setInputPortEnabled(value != 0);
        return;
    case OutputPortEnableId:
        driver.setOutputPortEnabled(value != 0);
        return;
    case InputErrorResetId:
        // Without the return to 0, a second 1 would count as unchanged and onSvChange would drop
        // it. A 0 asks for no reset.
        if (value != 0) {
            driver.resetInputErrors();
            rearm(id);
        }
        return;
    case OutputErrorResetId:
        if (value != 0) {
            driver.resetOutputErrors();
            rearm(id);
        }
        return;
    default:
        break;
    }
    // Assignments sit on multiples of ten, so channel names such as SV 101 and the sensor ids end
    // here.
    if (id % 10 != 0)
        return;
    // The tens digit is the channel, and the value goes down by one: SV 550 with value 22 becomes
    // output 5, bus channel 21.
    if (id >= FirstInputId && id < FirstOutputId)
        driver.setInputAssignment(byte((id / 10) % 10), byte(value - 1));
    else if (id >= FirstOutputId)
        driver.setOutputAssignment(byte((id / 10) % 10), byte(value - 1));
}

void WexXcard::rearm(Kst::UWord id)
{
    // The guard must outlive the store, so that the object is inactive while the SV changes.
    const ActiveGuard inactive(*this);
    storeSv<Kst::UByte>(id, 0);
}

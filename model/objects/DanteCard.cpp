/*
 * Copies what the process's Dante driver reports into sensor SVs. Each tick stores the status;
 * once the interval has passed and the card runs, poll stores the remaining data. A changed status
 * comes back through onSvChange, which refreshes the clock.
 */
#include "objects/DanteCard.h"

#include "base/Exceptions.h"
#include "objects/DanteDriver.h"
#include "statevars/SVBase.h"

Kst::ULong DanteCard::pollTime = 0;

namespace {

const std::uint8_t Running = 2;
const std::uint8_t Booting = 1;

} // namespace

void DanteCard::tick(Kst::ULong elapsedMs)
{
    ProcessingObject::tick(elapsedMs);
    pollTime += elapsedMs;
    const std::uint8_t status = DanteDriver::instance().getStatus();
    storeSv<Kst::UByte>(CardStatusId, status);
    // With ticks of 200 ms a single card gets here on the third, at 600 ms; the 100 ms beyond the
    // interval are dropped.
    if (pollTime < PollIntervalMs)
        return;
    // Reset whatever the status, so a card that starts running waits out the current interval
    // before its first poll.
    pollTime = 0;
    if (status == Running)
        poll();
}

void DanteCard::poll()
{
    DanteDriver& driver = DanteDriver::instance();
    auto text = [this](Kst::UWord id, const std::string& value) { storeSv<Kst::OxaString>(id, Kst::OxaString(value)); };
    text(2, driver.getDeviceName());
    text(3, driver.getAdvertisedName());
    text(10, driver.getAudinateVersion());
    text(11, driver.getDanteApiVersion());
    text(12, driver.getFirmwareVersion());
    text(13, driver.getSoftwareVersion());
    text(14, driver.getUBootVersion());
    text(15, driver.getApplicationVersion());
    text(16, driver.getSerialProtocolVersion());
    storeSv<Kst::UByte>(20, driver.getSampleRate());
    text(21, driver.getClockSource());
    text(22, driver.getMasterMacAddress());
    // The primary interface from 30, the secondary from 40; the static
    // address and DNS (base + 2, base + 4) are not reported.
    for (int iface = 0; iface < 2; ++iface) {
        // Interface 1 gives base 40: IP address in 41, gateway in 45, clock status in 48.
        const auto base = static_cast<Kst::UWord>(30 + 10 * iface);
        text(base, driver.getMacAddress(iface));
        text(base + 1, driver.getIpAddress(iface));
        text(base + 3, driver.getSubnetMask(iface));
        text(base + 5, driver.getGateway(iface));
        storeSv<Kst::UByte>(base + 6, driver.getLinkStatus(iface));
        storeSv<Kst::UByte>(base + 7, driver.getLinkSpeed(iface));
        storeSv<Kst::UByte>(base + 8, driver.getClockStatus(iface));
    }
    for (int c = 0; c < CDante::InputChannels; ++c) {
        // Channel 2 has its status in 120 and its name in 121. Outputs start at 500, so the ids
        // leave room for 40 inputs.
        const auto base = static_cast<Kst::UWord>(100 + 10 * c);
        text(base + 1, driver.getInputName(c));
        storeSv<Kst::UByte>(base, driver.getInputStatus(c));
    }
    for (int c = 0; c < CDante::OutputChannels; ++c)
        text(static_cast<Kst::UWord>(500 + 10 * c), driver.getOutputName(c));
}

void DanteCard::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    // The status is stored on every tick; the changed test limits the refresh to real transitions.
    if (!changed || sv->getId() != CardStatusId || isRecalling() || !isActive())
        return;
    const std::uint8_t status = DanteDriver::instance().getStatus();
    if (status != Booting && status != Running)
        return;
    // Without a settings object there is no clock to apply.
    try {
        refreshClockIfCardIsSource();
    } catch (const Kst::KstException&) {
        // No settings object, or one without the clock reference.
    }
}

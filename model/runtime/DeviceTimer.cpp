/*
 * Turns each timer call into one Device::tick() with the set period; the device must outlive the
 * timer.
 */
#include "runtime/DeviceTimer.h"

#include "objects/Device.h"

DeviceTimer::DeviceTimer(boost::asio::io_context& io, Kst::DispatcherBase& dispatcher, Kst::Device& device,
                         std::int32_t periodMs)
    : DispatchTimer(io, dispatcher, periodMs)
    , m_device(device)
{
}

void DeviceTimer::onTimer()
{
    m_device.tick(static_cast<Kst::ULong>(periodMs));
}

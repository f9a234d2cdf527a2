#pragma once

#include "net/DispatchTimer.h"

namespace Kst {
class Device;
} // namespace Kst

// Ticks the model's device on the model thread, with the nominal period.
class DeviceTimer : public Kst::DispatchTimer
{
public:
    static constexpr std::int32_t PeriodMs = 50;

    DeviceTimer(boost::asio::io_context& io, Kst::DispatcherBase& dispatcher, Kst::Device& device,
                std::int32_t periodMs = PeriodMs);

protected:
    void onTimer() override;

private:
    Kst::Device& m_device;
};

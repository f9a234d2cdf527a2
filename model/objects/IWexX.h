#pragma once

#include <cstdint>
#include <string>

// The driver of a Wex option card. Channels count from 0, and so do the
// bus channels they are assigned to.
class IWexX
{
public:
    virtual ~IWexX();

    virtual int open() = 0;
    virtual int close() = 0;
    virtual void setFlag(bool flag) = 0;
    // 0 not found, 1 booting, 2 running.
    virtual std::uint8_t getStatus() = 0;
    virtual const std::string& getVersion() = 0;
    virtual const std::string& getMacAddress() = 0;
    virtual const std::string& getMasterMacAddress() = 0;
    virtual std::uint8_t getMasterPriority() = 0;
    virtual void setPriority(std::uint8_t priority) = 0;
    // 0 48 kHz, 1 96 kHz.
    virtual std::uint8_t getCurrentSampleRate() = 0;
    virtual void setSampleRate(std::int32_t rate) = 0;
    virtual void setOption(std::uint8_t option) = 0;
    virtual std::uint32_t getCableStatus() = 0;
    // 0 not connected, 1 connected, 2 error.
    virtual std::uint8_t getInputPortStatus() = 0;
    virtual std::uint8_t getOutputPortStatus() = 0;
    virtual void setInputPortEnabled(bool enabled) = 0;
    virtual void setOutputPortEnabled(bool enabled) = 0;
    virtual std::uint32_t getInputCorrectedCount() = 0;
    virtual std::uint32_t getInputErrorCount() = 0;
    virtual void resetInputErrors() = 0;
    virtual std::uint32_t getOutputCorrectedCount() = 0;
    virtual std::uint32_t getOutputErrorCount() = 0;
    virtual void resetOutputErrors() = 0;
    virtual void setInputAssignment(std::uint8_t channel, std::uint8_t busChannel) = 0;
    virtual void setOutputAssignment(std::uint8_t channel, std::uint8_t busChannel) = 0;
};

#pragma once

#include <cstdint>
#include <string>

// The driver of a Dante option card. iface 0 is the primary network
// interface, 1 the secondary; channels count from 0.
class IDante
{
public:
    virtual ~IDante();

    virtual int open() = 0;
    virtual int close() = 0;
    virtual void setFlag(bool flag) = 0;
    // 0 not found, 1 booting, 2 running.
    virtual std::uint8_t getStatus() = 0;
    virtual const std::string& getDeviceName() = 0;
    virtual const std::string& getAdvertisedName() = 0;
    virtual const std::string& getAudinateVersion() = 0;
    virtual const std::string& getDanteApiVersion() = 0;
    virtual const std::string& getFirmwareVersion() = 0;
    virtual const std::string& getSoftwareVersion() = 0;
    virtual const std::string& getUBootVersion() = 0;
    virtual const std::string& getApplicationVersion() = 0;
    virtual const std::string& getSerialProtocolVersion() = 0;
    virtual const std::string& getMacAddress(int iface) = 0;
    virtual const std::string& getIpAddress(int iface) = 0;
    virtual const std::string& getSubnetMask(int iface) = 0;
    virtual const std::string& getGateway(int iface) = 0;
    // 0 48 kHz, 1 96 kHz.
    virtual std::uint8_t getSampleRate() = 0;
    virtual const std::string& getClockSource() = 0;
    virtual const std::string& getMasterMacAddress() = 0;
    // 0 not connected, 1 100 Mb/s, 2 1 Gb/s.
    virtual std::uint8_t getLinkSpeed(int iface) = 0;
    // 0 not connected, 1 connected.
    virtual std::uint8_t getLinkStatus(int iface) = 0;
    // 0 not available, 1 master, 2 slave, 3 passive, 4 link down, 5 not supported.
    virtual std::uint8_t getClockStatus(int iface) = 0;
    // 0 not subscribed, 1 subscribed.
    virtual std::uint8_t getInputStatus(int channel) = 0;
    virtual const std::string& getInputName(int channel) = 0;
    virtual const std::string& getOutputName(int channel) = 0;
};

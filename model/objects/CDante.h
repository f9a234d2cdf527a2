/*
 * Declares an IDante implementation whose answers are held in plain members. The strings are
 * protected and the getters hand out references to them, so a derived class can change what is
 * reported by assigning the members, without overriding the getters. The two channel constants set
 * the array sizes, and through them the number of default names and the valid channel range.
 */
#pragma once

#include "objects/IDante.h"

#include <array>

// What a Dante card reports while nothing else is known of it: not found,
// every name and version "Unknown", no network.
class CDante : public IDante
{
public:
    // Changing a count resizes the name array, and the constructor's loop and the at() check
    // follow by themselves.
    static constexpr int InputChannels = 8;
    static constexpr int OutputChannels = 6;

    CDante();
    ~CDante() override;

    int open() override;
    int close() override;
    void setFlag(bool flag) override;
    std::uint8_t getStatus() override;
    // The returned references live as long as this object and show later changes to the member, so
    // copy the string to keep a value.
    const std::string& getDeviceName() override;
    const std::string& getAdvertisedName() override;
    const std::string& getAudinateVersion() override;
    const std::string& getDanteApiVersion() override;
    const std::string& getFirmwareVersion() override;
    const std::string& getSoftwareVersion() override;
    const std::string& getUBootVersion() override;
    const std::string& getApplicationVersion() override;
    const std::string& getSerialProtocolVersion() override;
    // Both interfaces answer alike.
    const std::string& getMacAddress(int iface) override;
    const std::string& getIpAddress(int iface) override;
    const std::string& getSubnetMask(int iface) override;
    const std::string& getGateway(int iface) override;
    std::uint8_t getSampleRate() override;
    const std::string& getClockSource() override;
    const std::string& getMasterMacAddress() override;
    std::uint8_t getLinkSpeed(int iface) override;
    std::uint8_t getLinkStatus(int iface) override;
    std::uint8_t getClockStatus(int iface) override;
    std::uint8_t getInputStatus(int channel) override;
    // std::out_of_range for a channel the card does not have.
    const std::string& getInputName(int channel) override;
    // Channels count from 0, up to OutputChannels - 1.
    const std::string& getOutputName(int channel) override;

protected:
    // Filled by the constructor with placeholders, so the getters have a text to return from the
    // start.
    std::string deviceName;
    std::string advertisedName;
    std::string audinateVersion;
    std::string danteApiVersion;
    std::string firmwareVersion;
    std::string softwareVersion;
    std::string ubootVersion;
    std::string applicationVersion;
    std::string serialProtocolVersion;
    std::string macAddress;
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::string masterMacAddress;
    std::string clockSource;
    std::array<std::string, InputChannels> inputNames;
    std::array<std::string, OutputChannels> outputNames;
    // Starts as true and is changed through setFlag().
    bool flag;
};

/*
 * Answers the IDante queries from values set in the constructor, without contacting any hardware.
 * Text getters return references to the object's own strings, numeric getters return constants,
 * and open() and close() report 0 without doing anything, so no order of calls is needed. Channel
 * names are the one lookup that depends on its argument and can throw.
 */
#include "objects/CDante.h"

#include <cstddef>

namespace {

// Shared by the names, the versions and the clock source, so that they all start with the same
// text.
const char* const Unknown = "Unknown";
const char* const NoMac = "00:00:00:00:00:00";
const char* const NoAddress = "0.0.0.0";

} // namespace

CDante::CDante()
    : deviceName(Unknown)
    , advertisedName(Unknown)
    , audinateVersion(Unknown)
    , danteApiVersion(Unknown)
    , firmwareVersion(Unknown)
    , softwareVersion(Unknown)
    , ubootVersion(Unknown)
    , applicationVersion(Unknown)
    , serialProtocolVersion(Unknown)
    , macAddress(NoMac)
    , ipAddress(NoAddress)
    , subnetMask("255.255.255.255")
    , gateway(NoAddress)
    , masterMacAddress(NoMac)
    , clockSource(Unknown)
    , flag(true)
{
    // Names count from 1 while indexes count from 0: index 0 is "Dante In1" and index 7 is "Dante
    // In8".
    for (std::size_t c = 0; c < inputNames.size(); ++c)
        inputNames[c] = "Dante In" + std::to_string(c + 1);
    // The outputs follow the same rule, ending with "Dante Out6" at index 5.
    for (std::size_t c = 0; c < outputNames.size(); ++c)
        outputNames[c] = "Dante Out" + std::to_string(c + 1);
}

CDante::~CDante() = default;

int CDante::open()
{
    return 0;
}

int CDante::close()
{
    return 0;
}

void CDante::setFlag(bool value)
{
    flag = value;
}

std::uint8_t CDante::getStatus()
{
    return 0;
}

const std::string& CDante::getDeviceName()
{
    return deviceName;
}

const std::string& CDante::getAdvertisedName()
{
    return advertisedName;
}

const std::string& CDante::getAudinateVersion()
{
    return audinateVersion;
}

const std::string& CDante::getDanteApiVersion()
{
    return danteApiVersion;
}

const std::string& CDante::getFirmwareVersion()
{
    return firmwareVersion;
}

const std::string& CDante::getSoftwareVersion()
{
    return softwareVersion;
}

const std::string& CDante::getUBootVersion()
{
    return ubootVersion;
}

const std::string& CDante::getApplicationVersion()
{
    return applicationVersion;
}

const std::string& CDante::getSerialProtocolVersion()
{
    return serialProtocolVersion;
}

// The interface number is ignored here and in the other network getters, so no value of it is out
// of range.
const std::string& CDante::getMacAddress(int)
{
    return macAddress;
}

const std::string& CDante::getIpAddress(int)
{
    return ipAddress;
}

const std::string& CDante::getSubnetMask(int)
{
    return subnetMask;
}

const std::string& CDante::getGateway(int)
{
    return gateway;
}

// A fixed code, unlike the other numeric getters, which return 0.
std::uint8_t CDante::getSampleRate()
{
    return 1;
}

const std::string& CDante::getClockSource()
{
    return clockSource;
}

const std::string& CDante::getMasterMacAddress()
{
    return masterMacAddress;
}

std::uint8_t CDante::getLinkSpeed(int)
{
    return 0;
}

std::uint8_t CDante::getLinkStatus(int)
{
    return 0;
}

std::uint8_t CDante::getClockStatus(int)
{
    return 0;
}

std::uint8_t CDante::getInputStatus(int)
{
    return 0;
}

// A negative channel becomes a very large index in the cast, so at() throws for -1 just as it does
// for 8.
const std::string& CDante::getInputName(int channel)
{
    return inputNames.at(static_cast<std::size_t>(channel));
}

// Valid channels are 0 to 5; an input channel number such as 6 throws here.
const std::string& CDante::getOutputName(int channel)
{
    return outputNames.at(static_cast<std::size_t>(channel));
}

/*
 * Answers card queries with fixed zeros or with fields filled by the constructor, and reaches no
 * hardware. open and close both return 0 and record no open state, so the other calls depend on no
 * order. Among the setters, setFlag alone keeps its argument; the rest discard theirs, and the two
 * error resets have nothing to clear.
 */
#include "objects/CWexX.h"

CWexX::CWexX()
    : version("Unknown")
    , macAddress("00:00:00:00:00:00")
    , masterMacAddress("00:00:00:00:00:00")
    , masterPriority(0)
    , flag(true)
{
}

CWexX::~CWexX() = default;

int CWexX::open()
{
    return 0;
}

int CWexX::close()
{
    return 0;
}

void CWexX::setFlag(bool value)
{
    flag = value;
}

std::uint8_t CWexX::getStatus()
{
    return 0;
}

const std::string& CWexX::getVersion()
{
    return version;
}

const std::string& CWexX::getMacAddress()
{
    return macAddress;
}

const std::string& CWexX::getMasterMacAddress()
{
    return masterMacAddress;
}

std::uint8_t CWexX::getMasterPriority()
{
    return masterPriority;
}

void CWexX::setPriority(std::uint8_t)
{
}

std::uint8_t CWexX::getCurrentSampleRate()
{
    return 0;
}

// The rate is dropped, so getCurrentSampleRate still answers 0 afterwards.
void CWexX::setSampleRate(std::int32_t)
{
}

void CWexX::setOption(std::uint8_t)
{
}

std::uint32_t CWexX::getCableStatus()
{
    return 0;
}

std::uint8_t CWexX::getInputPortStatus()
{
    return 0;
}

std::uint8_t CWexX::getOutputPortStatus()
{
    return 0;
}

void CWexX::setInputPortEnabled(bool)
{
}

void CWexX::setOutputPortEnabled(bool)
{
}

std::uint32_t CWexX::getInputCorrectedCount()
{
    return 0;
}

std::uint32_t CWexX::getInputErrorCount()
{
    return 0;
}

void CWexX::resetInputErrors()
{
}

std::uint32_t CWexX::getOutputCorrectedCount()
{
    return 0;
}

std::uint32_t CWexX::getOutputErrorCount()
{
    return 0;
}

void CWexX::resetOutputErrors()
{
}

void CWexX::setInputAssignment(std::uint8_t, std::uint8_t)
{
}

void CWexX::setOutputAssignment(std::uint8_t, std::uint8_t)
{
}

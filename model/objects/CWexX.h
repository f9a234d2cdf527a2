/*
 * Gives derived card classes default answers behind the IWexX interface, so that they override
 * just what differs. The protected fields hold what the text and master priority getters return,
 * and a derived class can change those answers by writing the fields.
 */
#pragma once

#include "objects/IWexX.h"

// What a Wex card reports while nothing else is known of it: not found, no
// traffic, no errors; settings go nowhere.
class CWexX : public IWexX
{
public:
    CWexX();
    ~CWexX() override;

    int open() override;
    int close() override;
    void setFlag(bool flag) override;
    std::uint8_t getStatus() override;
    // The text getters return references to members: they are valid as long as the object lives
    // and show later writes to the field.
    const std::string& getVersion() override;
    const std::string& getMacAddress() override;
    const std::string& getMasterMacAddress() override;
    std::uint8_t getMasterPriority() override;
    void setPriority(std::uint8_t priority) override;
    // Eight bits cannot hold a rate in hertz such as 48000.
    std::uint8_t getCurrentSampleRate() override;
    void setSampleRate(std::int32_t rate) override;
    void setOption(std::uint8_t option) override;
    std::uint32_t getCableStatus() override;
    std::uint8_t getInputPortStatus() override;
    std::uint8_t getOutputPortStatus() override;
    void setInputPortEnabled(bool enabled) override;
    void setOutputPortEnabled(bool enabled) override;
    std::uint32_t getInputCorrectedCount() override;
    std::uint32_t getInputErrorCount() override;
    void resetInputErrors() override;
    std::uint32_t getOutputCorrectedCount() override;
    std::uint32_t getOutputErrorCount() override;
    void resetOutputErrors() override;
    void setInputAssignment(std::uint8_t channel, std::uint8_t busChannel) override;
    void setOutputAssignment(std::uint8_t channel, std::uint8_t busChannel) override;

protected:
    std::string version;
    std::string macAddress;
    std::string masterMacAddress;
    std::uint8_t masterPriority;
    bool flag;
};

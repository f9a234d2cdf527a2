/*
 * Replaces the card with a log: setters and resets append their name and arguments as text to one
 * list, in call order, while the two getters answer from public fields a test can set beforehand.
 * Reading a value leaves no line.
 */
#pragma once

#include "objects/WexXDriver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KstTest {

// A Wex card that records what it is told (install it with
// WexXDriver::useInstance, and put the shipped one back with null).
class FakeWexDriver : public WexXDriver
{
public:
    using Calls = std::vector<std::string>;

    std::uint8_t getStatus() override { return status; }
    std::uint32_t getInputErrorCount() override { return inputErrors; }
    void setPriority(std::uint8_t priority) override { calls.push_back("setPriority " + std::to_string(priority)); }
    void setSampleRate(std::int32_t rate) override { calls.push_back("setSampleRate " + std::to_string(rate)); }
    // The flag is written as a number, so true gives "setInputPortEnabled 1".
    void setInputPortEnabled(bool on) override { calls.push_back("setInputPortEnabled " + std::to_string(on)); }
    void setOutputPortEnabled(bool on) override { calls.push_back("setOutputPortEnabled " + std::to_string(on)); }
    void resetInputErrors() override
    {
        calls.push_back("resetInputErrors");
        // Later getInputErrorCount() calls return 0 until a test sets the field again.
        inputErrors = 0;
    }
    void resetOutputErrors() override { calls.push_back("resetOutputErrors"); }
    void setInputAssignment(std::uint8_t channel, std::uint8_t bus) override
    {
        calls.push_back("setInputAssignment " + std::to_string(channel) + " " + std::to_string(bus));
    }
    void setOutputAssignment(std::uint8_t channel, std::uint8_t bus) override
    {
        calls.push_back("setOutputAssignment " + std::to_string(channel) + " " + std::to_string(bus));
    }
    Calls take()
    {
        Calls taken;
        // Swapping with an empty list hands over the lines and clears the log in one step, so each
        // take() returns just the calls since the one before.
        taken.swap(calls);
        return taken;
    }
    std::uint8_t status = 2;
    std::uint32_t inputErrors = 5;
    Calls calls;
};

} // namespace KstTest

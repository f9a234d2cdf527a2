#pragma once

#include "abstractions/DeviceAbstraction.h"

#include <json/json.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kst {
class Device;
} // namespace Kst

namespace KstTest {

// Answers the measuring objects' commands as the processor's DSP would, by
// script. It listens to every DA write; a measuring or result command
// ("p_...CommandInfo" 1, 2 or 5) clears the object's p_ResultMeter at once
// and takes the object's next scripted answer, which arrives once advance()
// has counted its delay: first its meters, then its result code. Cancel (3)
// and Restart (4) drop the answers still pending. Every command is recorded.
// Runs on the model thread; one at a time per process.
class DspDouble : public Kst::DeviceAbstraction::WriteObserver
{
public:
    struct Answer
    {
        unsigned delayMs = 0;
        double code = 0;
        // Sensor parameter -> its elements (0, 0), (1, 0), ...
        std::vector<std::pair<std::string, std::vector<double>>> meters;
    };
    // Per object name ("FindChirpGain", "LevelAssist", "ViraRI"), answers in order.
    using Script = std::map<std::string, std::deque<Answer>>;

    explicit DspDouble(Kst::Device& device, Script script = Script());
    ~DspDouble() override;
    DspDouble(const DspDouble&) = delete;
    DspDouble& operator=(const DspDouble&) = delete;

    // {"LevelAssist": [{"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 0.4}}], ...};
    // a meter may also be an array of elements. False, with the script unchanged, when malformed.
    static bool scriptFromJson(const Json::Value& json, Script& script);

    void addAnswer(const std::string& object, Answer answer) { m_script[object].push_back(std::move(answer)); }
    // Between model ticks: answers whose delay has passed arrive.
    void advance(unsigned milliseconds);

    // "Object code" per command received, in order.
    const std::vector<std::string>& commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }
    std::size_t pendingAnswers() const { return m_pending.size(); }

    void parameterWritten(Kst::DeviceAbstraction& da, Kst::DAParameterBase& parameter,
                          const Kst::DAParameterIndex& index) override;

private:
    struct Pending
    {
        std::string object;
        std::string da;
        unsigned long long dueMs;
        Answer answer;
    };

    Kst::DeviceAbstraction* findDA(const std::string& object, const std::string& da);

    Kst::Device& m_device;
    Script m_script;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_commands;
    unsigned long long m_nowMs = 0;
};

} // namespace KstTest

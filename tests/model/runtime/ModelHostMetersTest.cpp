// The processing objects of the default build seen through the model host:
// their SVs read and set by path, and meters that follow the sensor readings
// the host is given (its --sensor-reports input) and tell their subscribers.

#include "ModelHostClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using HostTest::ModelHostClient;

class ModelHostMetersTest : public ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        start({"--sensor-reports"});
        peer = login();
    }
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }
    // A reading as the DSP would answer it: "VD OBJECT DA PARAMETER VALUE [X [Y]]".
    void report(const std::string& reading) { host->tell("Preset " + reading); }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

std::string repeated(const std::string& value, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + value;
    return text;
}

TEST_F(ModelHostMetersTest, TheObjectsSvsReadAndSetByPath)
{
    const struct
    {
        const char* path;
        const char* shown;
        const char* value;
        const char* shownAfter;
    } rows[] = {
        {R"(\\Preset\Limiter1\SV\Threshold)", "0.0dB", "-6", "-6.0dB"},
        {R"(\\Preset\Limiter1\SV\Limiter)", "Off", "On", "On"},
        {R"(\\Preset\CompressorMid1\SV\Ratio)", "2:1", "4", "4:1"},
        {R"(\\Preset\CompressorMid1\SV\Gain)", "0.0dB", "3", "3.0dB"},
        {R"(\\Preset\RTA\SV\Rate)", "Slow", "Fast", "Fast"},
        {R"(\\Preset\RTA\SV\Gain)", "0.0dB", "10", "10.0dB"},
        {R"(\\Preset\SignalGenerator\SV\Signal Type)", "Pink", "Sine", "Sine"},
        {R"(\\Preset\SignalGenerator\SV\Signal Amplitude)", "-20.0dB", "-30", "-30.0dB"},
        {R"(\\Preset\CrossoverIIR1\SV\Band_1_Gain)", "0.0dB", "-2", "-2.0dB"},
        {R"(\\Preset\Meters123\SV\Channel_2_Level)", "-120.0dB", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(read(*peer, row.path), row.shown) << row.path;
        if (!row.value)
            continue;
        EXPECT_EQ(set(*peer, row.path, row.value),
                  "setr \"" + std::string(row.path) + "\" \"" + row.shownAfter + "\"\n");
        EXPECT_EQ(read(*peer, row.path), row.shownAfter) << row.path;
    }
}

TEST_F(ModelHostMetersTest, MetersFollowTheSensorAndTellTheirSubscribers)
{
    auto watcher = login();
    const std::string level = R"(\\Preset\Meters123\SV\Channel_1_Level)";
    const std::string reduction = R"(\\Preset\Limiter1\SV\GainReductionMeter)";
    EXPECT_EQ(ask(*watcher, "sub " + level), "subr \"" + level + "\" \"-120.0dB\"\n");
    EXPECT_EQ(ask(*watcher, "sub " + reduction), "subr \"" + reduction + "\" \"0.0dB\"\n");

    report("Meters123 Channel_1_da_Level p_Level -12.5");
    EXPECT_EQ(watcher->readLine(), notice(level, "-12.5dB"));
    EXPECT_EQ(read(*peer, level), "-12.5dB");
    // Gain reduction shows negative.
    report("Limiter1 da_Limiter p_GainReduction 6.5");
    EXPECT_EQ(watcher->readLine(), notice(reduction, "-6.5dB"));
    EXPECT_EQ(read(*peer, reduction), "-6.5dB");
    // Another channel's level leaves the first alone.
    report("Meters123 Channel_2_da_Level p_Level -3");
    EXPECT_EQ(await(*peer, R"(\\Preset\Meters123\SV\Channel_2_Level)", "-3.0dB"), "-3.0dB");
    EXPECT_EQ(read(*peer, level), "-12.5dB");
}

TEST_F(ModelHostMetersTest, TheAnalyserShowsAllBandsOnceEveryBandReported)
{
    auto watcher = login();
    const std::string all = R"(\\Preset\RTA\SV\AllMeters)";
    const std::string marker = R"(\\Preset\Meters123\SV\Channel_3_Level)";
    set(*peer, R"(\\Preset\RTA\SV\Gain)", "10");
    // A client's read asks the DSP for every band.
    EXPECT_EQ(read(*peer, all), "");
    EXPECT_EQ(ask(*watcher, "sub " + all), "subr \"" + all + "\" \"\"\n");
    EXPECT_EQ(ask(*watcher, "sub " + marker).rfind("subr", 0), 0u);
    for (int band = 0; band < 30; ++band)
        report("RTA da_RTApeak p_LevelMeter -80 " + std::to_string(band));
    // Readings run in order: the next notice is that of a reading sent after them.
    report("Meters123 Channel_3_da_Level p_Level -1");
    EXPECT_EQ(watcher->readLine(), notice(marker, "-1.0dB"));
    report("RTA da_RTApeak p_LevelMeter -80 30");
    EXPECT_EQ(watcher->readLine(), notice(all, repeated("-70.0", 31)));
    EXPECT_EQ(read(*peer, all), repeated("-70.0", 31));
}

} // namespace

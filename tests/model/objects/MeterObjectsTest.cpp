/*
 * Checks how meter objects turn sensor readings into what a client sees. A client's read of a
 * state variable must mark just the matching DA parameter as wanted, and a reading that arrives
 * must change just the state variables belonging to it. Gain reduction changes its sign on the
 * way, and a clip indicator compares a level with -1. Each test starts its own small design, then
 * alternates reads and reports.
 */
#include "ObjectDesignTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class MeterObjectsTest : public ObjectDesignTest
{};

// Names a class's gain reduction sensor together with a second sensor on the same DA, which must
// reach its own state variable and leave gain reduction alone.
struct GainReductionRow
{
    const char* className;
    const char* daName;
    const char* parameter;
    const char* otherSensor;
    const char* otherSv;
};

const GainReductionRow gainReductionRows[] = {
    {"zelGate", "da_Gate", "p_GainReductionMeter", "p_InputLevelMeter", "InputMeter"},
    {"zelMoraCompressor", "da_Compressor", "p_GainReduction", "p_ThresholdMeter", "ThresholdMeter"},
    {"zelMoraLimiter", "da_Limiter", "p_GainReduction", "p_ThresholdMeter", "ThresholdMeter"},
};

const std::string twoChannels = "<AttributeValue Name=\"NumChans\">2</AttributeValue>";

TEST_F(MeterObjectsTest, GainReductionShowsNegativeFromAnyChannel)
{
    std::string objects;
    int id = 10;
    for (const GainReductionRow& row : gainReductionRows)
        objects += instance(id += 10, row.className, row.className, twoChannels);
    startWith(objects);
    for (const GainReductionRow& row : gainReductionRows) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(svText(row.className, "GainReductionMeter"), "0.0dB");
        // A client's read asks for the first channel only.
        readMeter(row.className, "GainReductionMeter");
        EXPECT_TRUE(readRequested(row.className, row.daName, row.parameter, 0));
        EXPECT_FALSE(readRequested(row.className, row.daName, row.parameter, 1));
        report(row.className, row.daName, row.parameter, 12.5);
        // The DSP reports the amount of reduction as a positive number and the meter shows it as a
        // negative gain: 12.5 becomes "-12.5dB".
        EXPECT_EQ(svText(row.className, "GainReductionMeter"), "-12.5dB");
        // The arriving reading has settled the client's request, so the parameter is no longer
        // marked.
        EXPECT_FALSE(readRequested(row.className, row.daName, row.parameter, 0));
        // Any channel's report sets the one SV.
        report(row.className, row.daName, row.parameter, 3, 1);
        EXPECT_EQ(units(row.className, "GainReductionMeter"), -3.0);
        // The other meters are bound in the definition and leave it alone.
        report(row.className, row.daName, row.otherSensor, 2);
        EXPECT_EQ(units(row.className, "GainReductionMeter"), -3.0);
        EXPECT_EQ(units(row.className, row.otherSv), 2.0);
    }
}

TEST_F(MeterObjectsTest, LimiterReadsDAOneHundred)
{
    startWith(instance(10, "zelMoraLimiter", "Limiter1"));
    // The DA's id is pinned here because the read below has to reach the DA carrying it.
    EXPECT_EQ(object("Limiter1").getDAId("da_Limiter"), 100u);
    readMeter("Limiter1", "GainReductionMeter");
    EXPECT_TRUE(readRequested("Limiter1", "da_Limiter", "p_GainReduction"));
}

TEST_F(MeterObjectsTest, ClipShowsALevelAboveMinusOne)
{
    startWith(instance(10, "zelLevelAndClipMeter", "Meters", "<AttributeValue Name=\"NumChans\">4</AttributeValue>"));
    // Ids count from 0 while channel names count from 1, so channel 3 has id 2 both as a state
    // variable and as a DA.
    EXPECT_EQ(object("Meters").getSvId("Channel_3_Clip", Kst::InternalAddress(), true), 2);
    EXPECT_EQ(object("Meters").getDAId("Channel_3_da_ClipMeter"), 2u);
    EXPECT_EQ(parameter("Meters", "Channel_3_da_ClipMeter", "p_LeakRate"), 500.0);
    EXPECT_EQ(parameter("Meters", "Channel_3_da_ClipMeter", "p_HoldTime"), 1.0);
    EXPECT_EQ(parameter("Meters", "Channel_3_da_Level", "p_LeakRate"), 1000.0);
    // 0.075 has no exact binary form, so this one is compared within float precision while the
    // others must match exactly.
    EXPECT_FLOAT_EQ(parameter("Meters", "Channel_3_da_Level", "p_HoldTime"), 0.075);

    readMeter("Meters", "Channel_3_Clip");
    EXPECT_TRUE(readRequested("Meters", "Channel_3_da_ClipMeter", "p_Level"));
    EXPECT_FALSE(readRequested("Meters", "Channel_2_da_ClipMeter", "p_Level"));
    // The limit itself does not clip: -1.0 gives "0" and -0.5 gives "1". The rows switch the
    // indicator on and off in turn, so a stale value would show. NaN compares false with any
    // number and therefore counts as no clip.
    const struct
    {
        double level;
        const char* clip;
    } levels[] = {{-0.5, "1"}, {-1.0, "0"}, {0, "1"}, {-30, "0"}, {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const auto& level : levels) {
        report("Meters", "Channel_3_da_ClipMeter", "p_Level", level.level);
        EXPECT_EQ(svText("Meters", "Channel_3_Clip"), level.clip) << level.level;
        // Channel 2 is looked at after every level, since a wrong channel index would most likely
        // show in a neighbour.
        EXPECT_EQ(svText("Meters", "Channel_2_Clip"), "0");
    }
    // The level meters report the same parameter from DAs 100 and up; they
    // reach their own bound SVs only.
    report("Meters", "Channel_1_da_Level", "p_Level", -0.5);
    EXPECT_EQ(svText("Meters", "Channel_1_Clip"), "0");
    EXPECT_EQ(units("Meters", "Channel_1_Level"), -0.5);
    readMeter("Meters", "Channel_4_Level");
    EXPECT_TRUE(readRequested("Meters", "Channel_4_da_Level", "p_Level"));
    EXPECT_FALSE(readRequested("Meters", "Channel_4_da_ClipMeter", "p_Level"));
}

TEST_F(MeterObjectsTest, InputMetersClipPerSide)
{
    startWith(instance(10, "zelSonabrickZq8InputMeters", "InMeters"));
    readMeter("InMeters", "RightInputClip");
    EXPECT_TRUE(readRequested("InMeters", "da_InputMeterClipR", "p_Level"));
    EXPECT_FALSE(readRequested("InMeters", "da_InputMeterClipL", "p_Level"));
    // The level is read through its binding, not by the class.
    readMeter("InMeters", "LeftInput");
    EXPECT_TRUE(readRequested("InMeters", "da_InputMeters", "p_Level"));
    EXPECT_FALSE(readRequested("InMeters", "da_InputMeterClipL", "p_Level"));

    report("InMeters", "da_InputMeterClipR", "p_Level", -0.5);
    EXPECT_EQ(svText("InMeters", "RightInputClip"), "1");
    EXPECT_EQ(svText("InMeters", "LeftInputClip"), "0");
    report("InMeters", "da_InputMeterClipL", "p_Level", 2);
    EXPECT_EQ(svText("InMeters", "LeftInputClip"), "1");
    // A level of exactly -1 ends the clip on the right side; the left one keeps the "1" from its
    // own report.
    report("InMeters", "da_InputMeterClipR", "p_Level", -1);
    EXPECT_EQ(svText("InMeters", "RightInputClip"), "0");
    // Element 1 of the shared level parameter is the right input. At -6 it changes the level only,
    // so the left clip still stands afterwards.
    report("InMeters", "da_InputMeters", "p_Level", -6, 1);
    EXPECT_EQ(units("InMeters", "RightInput"), -6.0);
    EXPECT_EQ(svText("InMeters", "LeftInputClip"), "1");
}

} // namespace

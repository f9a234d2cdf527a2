#include "ObjectDesignTest.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AnalyserRow
{
    const char* className;
    const char* daName;
    const char* bands;
    const char* timeParameter;
    double slow;
    double fast;
    const char* otherParameter;
};

const AnalyserRow analyserRows[] = {
    {"SonabrickRTA", "da_RTA", "p_Level", "p_AveragingTime", 350.0, 25.0, "p_AveragingTime"},
    {"SonabrickRTApeak", "da_RTApeak", "p_LevelMeter", "p_PeakHoldTimeSecs", 0.35, 0.01, "p_LeakDbPerSec"},
};

class AnalyserTest : public ObjectDesignTest
{
protected:
    void startAnalysers()
    {
        std::string objects;
        int id = 0;
        for (const AnalyserRow& row : analyserRows)
            objects += instance(id += 10, row.className, row.className);
        startWith(objects);
    }
    void reportBands(const AnalyserRow& row, Kst::ULong from, Kst::ULong to, double level)
    {
        for (Kst::ULong band = from; band < to; ++band)
            report(row.className, row.daName, row.bands, level, band);
    }
};

std::string repeated(const std::string& value, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + value;
    return text;
}

TEST_F(AnalyserTest, AllMetersAppearsOnceEveryBandReported)
{
    startAnalysers();
    for (const AnalyserRow& row : analyserRows) {
        SCOPED_TRACE(row.className);
        setSv(row.className, "Gain", "10");
        readMeter(row.className, "AllMeters");
        EXPECT_TRUE(readRequested(row.className, row.daName, row.bands, 30));
        reportBands(row, 0, 30, -80);
        EXPECT_EQ(svText(row.className, "AllMeters"), "");
        reportBands(row, 30, 31, -80);
        EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-70.0", 31));
        // Until the next read, every report publishes again.
        report(row.className, row.daName, row.bands, -12.34, 4);
        EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-70.0", 4) + " -2.3 " + repeated("-70.0", 26));
    }
}

TEST_F(AnalyserTest, AReadAsksAgainOnlyForAnsweredBands)
{
    startAnalysers();
    const AnalyserRow& row = analyserRows[0];
    readMeter(row.className, "AllMeters");
    reportBands(row, 0, 31, -50);
    EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-50.0", 31));
    // Band 7 has not answered the next request yet when a third read comes.
    readMeter(row.className, "AllMeters");
    reportBands(row, 0, 7, -40);
    reportBands(row, 8, 31, -40);
    EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-50.0", 31));
    readMeter(row.className, "AllMeters");
    EXPECT_TRUE(readRequested(row.className, row.daName, row.bands, 7));
    reportBands(row, 0, 7, -30);
    EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-50.0", 31));
    reportBands(row, 7, 31, -30);
    EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-30.0", 31));
}

TEST_F(AnalyserTest, ReportsOfOtherParametersLeaveTheSpectrumAlone)
{
    startAnalysers();
    for (const AnalyserRow& row : analyserRows) {
        SCOPED_TRACE(row.className);
        reportBands(row, 0, 30, -60);
        Kst::DeviceAbstraction& analyser = da(row.className, row.daName);
        analyser.setParameterDoubleByName(row.otherParameter, 5, Kst::DAParameterIndex(0, 0));
        EXPECT_EQ(svText(row.className, "AllMeters"), "");
        reportBands(row, 30, 31, -60);
        EXPECT_EQ(svText(row.className, "AllMeters"), repeated("-60.0", 31));
    }
}

TEST_F(AnalyserTest, RateSetsTheTimeConstant)
{
    startAnalysers();
    for (const AnalyserRow& row : analyserRows) {
        SCOPED_TRACE(row.className);
        EXPECT_FLOAT_EQ(parameter(row.className, row.daName, row.timeParameter), row.slow);
        setSv(row.className, "Rate", "Fast");
        EXPECT_FLOAT_EQ(parameter(row.className, row.daName, row.timeParameter), row.fast);
        // Only a change writes.
        da(row.className, row.daName).setParameterDoubleByName(row.timeParameter, 1, Kst::DAParameterIndex(0, 0));
        setSv(row.className, "Rate", "Fast");
        EXPECT_FLOAT_EQ(parameter(row.className, row.daName, row.timeParameter), 1.0);
        setSv(row.className, "Rate", "Slow");
        EXPECT_FLOAT_EQ(parameter(row.className, row.daName, row.timeParameter), row.slow);
    }
}

} // namespace

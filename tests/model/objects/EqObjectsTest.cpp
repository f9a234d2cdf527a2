/*
 * Checks how equalizer objects switch between stored and shown settings. Choosing Flat, the
 * measured bands or a quick curve changes what the bands show, and choosing Restore or Manual
 * brings the manual settings back. An edit that changes a value in one of those states turns what
 * is shown into the new manual settings and moves the selector back. The parametric and auto-EQ
 * tests run for two classes each, and the graphic EQ tests also check that a curve's script
 * changes its own object and no other.
 */
#include "ObjectDesignTest.h"

#include "objects/OxaObject.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names count bands from 1 while DA parameters count from 0: band(3, "Gain") gives Band_3_Gain,
// whose p_Gain is at index 2.
std::string band(int number, const std::string& member)
{
    return "Band_" + std::to_string(number) + "_" + member;
}

std::string attributeValue(const char* name, int value)
{
    return std::string("<AttributeValue Name=\"") + name + "\">" + std::to_string(value) + "</AttributeValue>";
}

class EqObjectsTest : public ObjectDesignTest
{
protected:
    // The gains of bands 1 to count.
    std::vector<double> gains(const std::string& objectName, int count)
    {
        std::vector<double> values;
        for (int b = 1; b <= count; ++b)
            values.push_back(units(objectName, band(b, "Gain")));
        return values;
    }
};

// Both parametric EQ classes behave alike; the auto-EQ ones likewise.
class ParametricEqTest : public EqObjectsTest, public testing::WithParamInterface<const char*>
{};

class AutoEqTest : public EqObjectsTest, public testing::WithParamInterface<const char*>
{
protected:
    // Four bands but only two measured ones, so bands 3 and 4 show what happens where there is no
    // measured value.
    void startAutoEq()
    {
        startWith(
            instance(10, GetParam(), "AutoEQ1", attributeValue("NumBands", 4) + attributeValue("AutoEqBands", 2)));
    }
    // The measured values of a band: frequency, gain, Q, slope, type.
    void measure(int number, const std::vector<std::string>& values)
    {
        // The order must match the value lists passed in. bandValues reads back in the same order,
        // so a measured list can be compared directly with a shown one. A list may hold up to five
        // values; a shorter one leaves the remaining members as they were.
        const char* members[] = {"AutoEQFrequency", "AutoEQGain", "AutoEQQ", "AutoEQSlope", "AutoEQType"};
        for (size_t k = 0; k < values.size(); ++k)
            setSv("AutoEQ1", band(number, members[k]), values[k]);
    }
    std::vector<double> bandValues(int number)
    {
        std::vector<double> values;
        for (const char* member : {"Frequency", "Gain", "Q", "Slope", "Type"})
            values.push_back(units("AutoEQ1", band(number, member)));
        return values;
    }
};

TEST_P(ParametricEqTest, FlatHidesTheManualGainsAndRestoreBringsThemBack)
{
    startWith(instance(10, GetParam(), "PEQ1"));
    setSv("PEQ1", band(3, "Gain"), "5");
    setSv("PEQ1", band(3, "Frequency"), "250");
    EXPECT_EQ(svText("PEQ1", "Flatten"), "Restore");

    setSv("PEQ1", "Flatten", "Flat");
    EXPECT_EQ(gains("PEQ1", 8), std::vector<double>(8, 0.0));
    EXPECT_EQ(parameter("PEQ1", "da_PEQ", "p_Gain", 2), 0.0);
    // Only the gains go flat.
    EXPECT_EQ(units("PEQ1", band(3, "Frequency")), 250.0);

    // The DA parameter has to follow in both directions, to 0 on Flat and back to 5 here.
    setSv("PEQ1", "Flatten", "Restore");
    EXPECT_EQ(units("PEQ1", band(3, "Gain")), 5.0);
    EXPECT_EQ(parameter("PEQ1", "da_PEQ", "p_Gain", 2), 5.0);
    EXPECT_EQ(svText("PEQ1", "Flatten"), "Restore");
}

TEST_P(ParametricEqTest, AnEditWhileFlatBecomesTheManualSettings)
{
    startWith(instance(10, GetParam(), "PEQ1"));
    setSv("PEQ1", band(1, "Gain"), "-6");
    setSv("PEQ1", "Flatten", "Flat");
    // The shown gains are all 0 at this point, with -6 stored behind them. The edit takes the
    // shown values as its base, so bands 1 and 2 become 0 and 4, and not even Restore brings the
    // -6 back.
    setSv("PEQ1", band(2, "Gain"), "4");

    EXPECT_EQ(svText("PEQ1", "Flatten"), "Restore");
    const std::vector<double> shown = {0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(gains("PEQ1", 8), shown);
    // The scene now holds what was shown: flat and back gives the same.
    setSv("PEQ1", "Flatten", "Flat");
    setSv("PEQ1", "Flatten", "Restore");
    EXPECT_EQ(gains("PEQ1", 8), shown);
}

TEST_P(ParametricEqTest, AValueSetAgainIsNoEdit)
{
    startWith(instance(10, GetParam(), "PEQ1"));
    setSv("PEQ1", "Flatten", "Flat");
    // The shown gain is already 0, so nothing changes and Flatten must stay at Flat. If this
    // counted as an edit, a client sending back what it was shown would replace the stored gains.
    setSv("PEQ1", band(2, "Gain"), "0");
    EXPECT_EQ(svText("PEQ1", "Flatten"), "Flat");
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ParametricEqTest, testing::Values("SonabrickPEQ", "zelMoraPEQ"));

TEST_P(AutoEqTest, ViraRIShowsTheMeasuredBandsAndManualTheEditedOnes)
{
    startAutoEq();
    EXPECT_EQ(svText("AutoEQ1", "Flatten"), "Manual");
    setSv("AutoEQ1", band(1, "Gain"), "1.5");
    setSv("AutoEQ1", band(3, "Gain"), "2");
    // Measured values arrive while Manual is selected and must not disturb it: Manual later
    // returns band 1 with gain 1.5, not -3.
    measure(1, {"500", "-3", "2", "6", "1"});
    measure(2, {"2000", "4", "3", "9", "2"});

    setSv("AutoEQ1", "Flatten", "ViraRI");
    EXPECT_EQ(bandValues(1), std::vector<double>({500, -3, 2, 6, 1}));
    EXPECT_EQ(bandValues(2), std::vector<double>({2000, 4, 3, 9, 2}));
    // Bands beyond the measured ones keep their values.
    EXPECT_EQ(units("AutoEQ1", band(3, "Gain")), 2.0);
    EXPECT_EQ(svText("AutoEQ1", "Flatten"), "ViraRI");

    setSv("AutoEQ1", "Flatten", "Manual");
    EXPECT_EQ(bandValues(1), std::vector<double>({1000, 1.5, 1, 3, 0}));
    // Band 2 was never edited by hand, so this list is simply the values a band starts with.
    EXPECT_EQ(bandValues(2), std::vector<double>({1000, 0, 1, 3, 0}));

    // Flat also zeroes band 3, which ViraRI left alone. Manual then brings back both hand-set
    // gains, 1.5 and 2.
    setSv("AutoEQ1", "Flatten", "Flat");
    EXPECT_EQ(gains("AutoEQ1", 4), std::vector<double>(4, 0.0));
    setSv("AutoEQ1", "Flatten", "Manual");
    EXPECT_EQ(gains("AutoEQ1", 4), std::vector<double>({1.5, 0, 2, 0}));
}

TEST_P(AutoEqTest, AnEditOfTheMeasuredBandsKeepsThemAsManualSettings)
{
    startAutoEq();
    measure(1, {"500", "-3", "2", "6", "1"});
    setSv("AutoEQ1", "Flatten", "ViraRI");
    // One changed Q adopts the whole shown band: 500, -3, 6 and 1 come from the measurement, 4
    // from the edit.
    setSv("AutoEQ1", band(1, "Q"), "4");

    EXPECT_EQ(svText("AutoEQ1", "Flatten"), "Manual");
    EXPECT_EQ(bandValues(1), std::vector<double>({500, -3, 4, 6, 1}));
    // The trip through Flat shows that the values were stored as manual settings and not just left
    // on display.
    setSv("AutoEQ1", "Flatten", "Flat");
    setSv("AutoEQ1", "Flatten", "Manual");
    EXPECT_EQ(bandValues(1), std::vector<double>({500, -3, 4, 6, 1}));
}

INSTANTIATE_TEST_SUITE_P(BothClasses, AutoEqTest, testing::Values("SonabrickZq8AutoEQPEQ", "zelMoraAutoEQPEQ"));

TEST_F(EqObjectsTest, GraphicEqQuickCurveRunsTheCurveAndAnEditMakesItManual)
{
    startWith(instance(10, "SonabrickGEQ", "GEQ1"));
    setSv("GEQ1", "25 Hz", "4");

    // The curve sets 20 Hz to -3 and leaves 25 Hz at the 4 set by hand.
    setSv("GEQ1", "QuickCurve", "MyBand");
    EXPECT_EQ(units("GEQ1", "20 Hz"), -3.0);
    EXPECT_EQ(parameter("GEQ1", "da_GEQ", "p_Gain", 0), -3.0);
    EXPECT_EQ(units("GEQ1", "25 Hz"), 4.0);
    // The curve's own sets are no edits.
    EXPECT_EQ(svText("GEQ1", "QuickCurve"), "MyBand");

    // This edit ends the curve. The manual settings are then -3 from the curve, 4 from before it
    // and 2 from the edit, and these come back after Flat.
    setSv("GEQ1", "1.0 kHz", "2");
    EXPECT_EQ(svText("GEQ1", "QuickCurve"), "Manual");
    EXPECT_EQ(units("GEQ1", "20 Hz"), -3.0);

    setSv("GEQ1", "QuickCurve", "Flat");
    for (const char* name : {"20 Hz", "25 Hz", "1.0 kHz", "20.0 kHz"})
        EXPECT_EQ(units("GEQ1", name), 0.0) << name;
    setSv("GEQ1", "QuickCurve", "Manual");
    EXPECT_EQ(units("GEQ1", "20 Hz"), -3.0);
    EXPECT_EQ(units("GEQ1", "25 Hz"), 4.0);
    EXPECT_EQ(units("GEQ1", "1.0 kHz"), 2.0);
}

TEST_F(EqObjectsTest, GraphicEqCurvesChangeOnlyTheirOwnObject)
{
    startWith(instance(10, "SonabrickGEQ", "GEQ1") + instance(20, "zelMoraPEQ", "PEQ1"));
    // The property named after a curve holds its script and has to be in place before QuickCurve
    // picks it. A target may be a plain name or a full path, as long as it leads to GEQ1. The cd
    // is refused too, so the plain Band_1_Gain after it cannot reach PEQ1. Neither a refused line
    // nor the blank one ends the script: 31.5 Hz in the last line is still set to 2.
    object("GEQ1").setProperty(Kst::OxaString("Speech"),
                               Kst::OxaValue(Kst::OxaString("set \"20 Hz\" 5\n"
                                                            "set \\\\Preset\\PEQ1\\SV\\Band_1_Gain 6\n"
                                                            "set ..\\..\\PEQ1\\SV\\Band_1_Gain 6\n"
                                                            "set \"\\\\Preset\\GEQ1\\SV\\25 Hz\" 1\n"
                                                            "cd \\\\Preset\\PEQ1\\SV\n"
                                                            "set Band_1_Gain 6\n"
                                                            "\n"
                                                            "set \"31.5 Hz\" 2\n")));
    // The capture has to start before the set, which runs the script, and end before the checks,
    // or their failure messages would be swallowed as well.
    testing::internal::CaptureStdout();
    setSv("GEQ1", "QuickCurve", "Speech");
    const std::string reported = testing::internal::GetCapturedStdout();

    EXPECT_EQ(units("GEQ1", "20 Hz"), 5.0);
    EXPECT_EQ(units("GEQ1", "25 Hz"), 1.0);
    EXPECT_EQ(units("GEQ1", "31.5 Hz"), 2.0);
    EXPECT_EQ(units("PEQ1", band(1, "Gain")), 0.0);
    // Refused lines are reported with their text as written in the script, path included.
    for (const char* refused : {"set \\\\Preset\\PEQ1\\SV\\Band_1_Gain 6", "set ..\\..\\PEQ1\\SV\\Band_1_Gain 6",
                                "cd \\\\Preset\\PEQ1\\SV", "set Band_1_Gain 6"})
        EXPECT_NE(reported.find(std::string("curve line refused: ") + refused), std::string::npos) << refused;
}

TEST_F(EqObjectsTest, GraphicEqCurveWithoutScriptChangesNothing)
{
    startWith(instance(10, "SonabrickGEQ", "GEQ1"));
    setSv("GEQ1", "20 Hz", "1");
    object("GEQ1").setProperty(Kst::OxaString("Morae"), Kst::OxaValue(Kst::OxaString("")));
    // The 1.0 set by hand has to survive the choice, and QuickCurve still shows the chosen name
    // instead of going back to Manual.
    setSv("GEQ1", "QuickCurve", "Morae");
    EXPECT_EQ(units("GEQ1", "20 Hz"), 1.0);
    EXPECT_EQ(svText("GEQ1", "QuickCurve"), "Morae");
}

} // namespace

/*
 * Checks settings that limit each other within one object: the AGC thresholds against Target,
 * Window and Max Gain, and the two frequencies of a crossover band. The tests start a design, set
 * SVs in a chosen order and read back the shown value and, in places, the matching DA parameter.
 * The order is part of a case, because a set is judged against the values already held. Recalled
 * values skip the rules, which is checked by switching the recalling and active flags around a
 * set.
 */
#include "ObjectDesignTest.h"

#include "objects/ObjectCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CoupledSettingsTest : public ObjectDesignTest
{
protected:
    void startAGC() { startWith(instance(10, "zelAGC", "AGC1")); }
    // Matches the description text exactly, so rewording what the callback says about itself turns
    // the count to zero.
    int noCrossingCallbacks(const std::string& objectName)
    {
        int count = 0;
        for (const auto& entry : object(objectName).getCallbacks())
            count += entry.callback->describe() == "No crossing callback" ? 1 : 0;
        return count;
    }
    // Sets each SV in turn, as a client would.
    void setAll(const std::string& objectName, const std::vector<std::pair<std::string, std::string>>& values)
    {
        // The list order matters, since a set is judged against what the earlier ones left. Window
        // has to come before LimThreshold, or the threshold is judged against the old window.
        for (const auto& value : values)
            setSv(objectName, value.first, value.second);
    }
};

// The floor is Target + Window, here -20 + 10 = -10. A LimThreshold of -15 lies below it and is
// raised to -10, in the SV and the DA parameter alike, while -5 passes unchanged.
TEST_F(CoupledSettingsTest, AGCKeepsItsLimiterThresholdAboveTheWindow)
{
    startAGC();
    setAll("AGC1", {{"Target", "-20"}, {"Window", "10"}, {"LimThreshold", "0"}});
    setSv("AGC1", "LimThreshold", "-15");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -10.0);
    EXPECT_EQ(parameter("AGC1", "da_Agc", "p_LimThreshold"), -10.0);
    setSv("AGC1", "LimThreshold", "-5");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -5.0);
    // A value beyond the SV's range is judged as the SV would store it.
    setSv("AGC1", "LimThreshold", "-100");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -10.0);
}

// Moving Target shifts two limits: LimThreshold may not fall below Target + Window, and Low
// Threshold may not rise above Target - Window - Max Gain. At Target -12 these are -2 and -42, so
// -5 is pushed up to -2 and -50 stays. Target itself is taken as sent.
TEST_F(CoupledSettingsTest, AGCTargetMovesTheThresholdThatItWouldCross)
{
    startAGC();
    const std::vector<std::pair<std::string, std::string>> start = {
        {"Max Gain", "20"}, {"Window", "10"}, {"Target", "-20"}, {"LimThreshold", "-5"}, {"Low Threshold", "-50"}};
    setAll("AGC1", start);
    setSv("AGC1", "Target", "-12");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -2.0);
    EXPECT_EQ(units("AGC1", "Low Threshold"), -50.0);
    EXPECT_EQ(units("AGC1", "Target"), -12.0);

    // Puts the threshold back, since the step above left it at -2. At Target -30 the limits are
    // -20 and -60, so now -5 stays and -50 is pushed down to -60.
    setAll("AGC1", {{"Target", "-20"}, {"LimThreshold", "-5"}});
    setSv("AGC1", "Target", "-30");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -5.0);
    EXPECT_EQ(units("AGC1", "Low Threshold"), -60.0);
    EXPECT_EQ(units("AGC1", "Target"), -30.0);
    EXPECT_EQ(parameter("AGC1", "da_Agc", "p_LowThreshold"), -60.0);
}

TEST_F(CoupledSettingsTest, AGCWindowAndMaxGainPushTheThresholdsAlong)
{
    startAGC();
    setAll("AGC1",
           {{"Max Gain", "10"}, {"Window", "5"}, {"Target", "-20"}, {"LimThreshold", "-15"}, {"Low Threshold", "-80"}});
    // Window 8 lifts the floor to -20 + 8 = -12 and takes LimThreshold along.
    setSv("AGC1", "Window", "8");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -12.0);
    // The floor drops to -19, but the threshold stays at -12: a push is not undone when there is
    // room again.
    setSv("AGC1", "Window", "1");
    EXPECT_EQ(units("AGC1", "LimThreshold"), -12.0);
    setAll("AGC1", {{"Max Gain", "1"}, {"Target", "-40"}, {"Low Threshold", "-50"}});
    EXPECT_EQ(units("AGC1", "Low Threshold"), -50.0);
    // The ceiling of Low Threshold drops from -40 - 1 - 1 = -42 to -40 - 1 - 20 = -61, and with
    // Window 5 to -65. LimThreshold is well above its floor of -35 by then and keeps -12.
    setSv("AGC1", "Max Gain", "20");
    EXPECT_EQ(units("AGC1", "Low Threshold"), -61.0);
    setSv("AGC1", "Window", "5");
    EXPECT_EQ(units("AGC1", "Low Threshold"), -65.0);
    EXPECT_EQ(units("AGC1", "LimThreshold"), -12.0);
}

TEST_F(CoupledSettingsTest, AGCLowThresholdStaysBelowTheGainRange)
{
    startAGC();
    setAll("AGC1", {{"Max Gain", "20"}, {"Window", "10"}, {"Target", "-20"}});
    setSv("AGC1", "Low Threshold", "-55");
    EXPECT_EQ(units("AGC1", "Low Threshold"), -55.0);
    setAll("AGC1", {{"Target", "-40"}});
    // The ceiling was -20 - 10 - 20 = -50 when -55 fitted; with Target -40 it is -70, so the same
    // input now comes back as -70.
    setSv("AGC1", "Low Threshold", "-55");
    EXPECT_EQ(units("AGC1", "Low Threshold"), -70.0);
}

TEST_F(CoupledSettingsTest, AGCStoresRecalledValuesAsTheyAre)
{
    startAGC();
    setAll("AGC1", {{"Target", "-20"}, {"Window", "10"}, {"LimThreshold", "0"}});
    object("AGC1").setRecalling(true);
    setSv("AGC1", "LimThreshold", "-30");
    // The floor is -10, so a live set of -30 would be raised. Clearing the flag must not judge the
    // stored value again.
    object("AGC1").setRecalling(false);
    EXPECT_EQ(units("AGC1", "LimThreshold"), -30.0);
    // So are the stored values applied while the object is inactive.
    object("AGC1").setActive(false);
    setSv("AGC1", "LimThreshold", "-40");
    object("AGC1").setActive(true);
    EXPECT_EQ(units("AGC1", "LimThreshold"), -40.0);

    // A second registration on the same object would raise this count.
    EXPECT_EQ(noCrossingCallbacks("AGC1"), 1);
}

// One crossover class with the attributes that give it three bands, two cabinets and a sub. The
// classes name these attributes differently, yet the same SVs and DA parameters are expected from
// both.
struct CrossoverRow
{
    const char* className;
    const char* withSub;
};

const CrossoverRow crossoverRows[] = {
    {"MoravexCrossover",
     "<AttributeValue Name=\"NumBands\">3</AttributeValue><AttributeValue Name=\"NumMainCabinets\">2</AttributeValue>"
     "<AttributeValue Name=\"NumSubCabinets\">1</AttributeValue><AttributeValue Name=\"SubFormat\">1</AttributeValue>"},
    {"SonabrickCrossover",
     "<AttributeValue Name=\"NumBands\">3</AttributeValue><AttributeValue Name=\"NumSlots\">2</AttributeValue>"
     "<AttributeValue Name=\"MonoSub\">1</AttributeValue>"},
};

TEST_F(CoupledSettingsTest, CrossoverBandsNeverCrossUnderEitherClassId)
{
    // The objects carry their class names, so one string from the row serves as class, object name
    // and trace text.
    startWith(instance(10, crossoverRows[0].className, crossoverRows[0].className, crossoverRows[0].withSub)
              + instance(20, crossoverRows[1].className, crossoverRows[1].className, crossoverRows[1].withSub));
    for (const CrossoverRow& row : crossoverRows) {
        SCOPED_TRACE(row.className);
        const std::string name = row.className;
        // LP goes first so that HP has something to cross: 1500 is cut to 1000. The value being
        // set gives way, not its partner, so further down an LP of 100 is raised to the HP of 200.
        setSv(name, "Band_2_LPFrequency", "1000");
        setSv(name, "Band_2_HPFrequency", "1500");
        EXPECT_EQ(units(name, "Band_2_HPFrequency"), 1000.0);
        setSv(name, "Band_2_HPFrequency", "200");
        setSv(name, "Band_2_LPFrequency", "100");
        EXPECT_EQ(units(name, "Band_2_LPFrequency"), 200.0);
        EXPECT_EQ(svText(name, "Band_2_HPFrequency"), "200Hz");
        // Both cabinets of the band follow; the other bands keep their own.
        EXPECT_EQ(parameter(name, "da_Crossover", "p_LPFrequency", 1, 0), 200.0);
        EXPECT_EQ(parameter(name, "da_Crossover", "p_LPFrequency", 1, 1), 200.0);
        EXPECT_EQ(parameter(name, "da_Crossover", "p_LPFrequency", 0, 1), 20100.0);

        setSv(name, "Sub_LPFrequency", "100");
        setSv(name, "Sub_HPFrequency", "150");
        EXPECT_EQ(units(name, "Sub_HPFrequency"), 100.0);
        EXPECT_EQ(parameter(name, "da_SubCrossover", "p_HPFrequency"), 100.0);

        // A recalled preset may hold crossed values.
        object(name).setRecalling(true);
        // Outside a recall, HP 500 would be cut to the LP of 80.
        setSv(name, "Band_3_LPFrequency", "80");
        setSv(name, "Band_3_HPFrequency", "500");
        object(name).setRecalling(false);
        EXPECT_EQ(units(name, "Band_3_HPFrequency"), 500.0);
        EXPECT_EQ(units(name, "Band_3_LPFrequency"), 80.0);
        EXPECT_EQ(noCrossingCallbacks(name), 7);
    }
}

TEST_F(CoupledSettingsTest, CrossoverWithoutSubHasNoSubSettings)
{
    startWith(instance(10, "MoravexCrossover", "Crossover1") + instance(20, "SonabrickCrossover", "Crossover2"));
    for (const char* name : {"Crossover1", "Crossover2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(object(name).hasSvNamed("Sub_HPFrequency", Kst::InternalAddress(), true));
        EXPECT_FALSE(object(name).hasDAName("da_SubCrossover"));
        // Either end of a band's range is "Out": no filter on that side.
        EXPECT_EQ(svText(name, "Band_1_HPFrequency"), "Out");
        EXPECT_EQ(svText(name, "Band_1_LPFrequency"), "Out");
    }
}

} // namespace

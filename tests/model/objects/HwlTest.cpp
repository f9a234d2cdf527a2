/*
 * Feeds a Hwl object the filter readings a DSP would send and checks which of its twelve display
 * slots show them. Readings go in per DSP band, the object places a band in a slot according to
 * its mode, and the tests read the slot's state variables back as one value. Slots below
 * MaxFixedFilters, 6 at the start, take fixed filters and the rest take live ones. A listener
 * collects the writes towards the DSP; startHwl() attaches it once the model runs, so each test
 * calls that first.
 */
#include "ObjectDesignTest.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "objects/Hwl.h"
#include "statevars/SVBase.h"
#include "support/OutputLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Writes = std::vector<std::string>;

struct Shown
{
    std::string status;
    double frequency;
    double gain;
    double q;
    // Compares exactly, with no tolerance, so the values in these tests have to come back from the
    // state variables unchanged.
    bool operator==(const Shown& other) const
    {
        return status == other.status && frequency == other.frequency && gain == other.gain && q == other.q;
    }
};

// GoogleTest prints a failed comparison through this operator; without it a slot would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.status << " " << shown.frequency << " Hz " << shown.gain << " dB Q " << shown.q;
}

const Shown cleared = {"Cleared", 0, 0, 0};

class HwlTest : public ObjectDesignTest
{
protected:
    void TearDown() override
    {
        // The watch's destructor takes its listener off the DA's parameters, so it has to run
        // while the model still exists. Left to the fixture's own destruction, it would run after
        // the base's TearDown.
        watch.reset();
        ObjectDesignTest::TearDown();
    }
    void startHwl()
    {
        startWith(instance(10, "SonabrickHwl", "Hwl1"));
        // Attached only after the start, so the writes of the start itself are not recorded.
        watch = std::make_unique<ParameterWrites>(da("Hwl1", "da_Hwl"));
    }
    // What the DSP reports for its filter number band.
    void dspFilter(int band, double frequency, double gain, double q, int mode)
    {
        // The three values go first because the mode report is what places the filter: the slot is
        // then filled from values already on record.
        dspValue(band, frequency, gain, q);
        dspMode(band, mode);
    }
    void dspValue(int band, double frequency, double gain, double q)
    {
        report("Hwl1", "da_Hwl", "p_FilterFrequencyMeter", frequency, band);
        report("Hwl1", "da_Hwl", "p_FilterGainMeter", gain, band);
        report("Hwl1", "da_Hwl", "p_FilterQMeter", q, band);
    }
    // The tests use mode 0 for no filter, 1 for a fixed and 2 for a live one.
    void dspMode(int band, int mode) { report("Hwl1", "da_Hwl", "p_FilterModeMeter", mode, band); }
    static std::string slotSv(int slot, const char* member)
    {
        // Slots count from 0 here and from 1 in the names: slot 6 with "Gain" gives "Band_7_Gain".
        return "Band_" + std::to_string(slot + 1) + "_" + member;
    }
    Shown slot(int number)
    {
        return {svText("Hwl1", slotSv(number, "FilterStatus")), units("Hwl1", slotSv(number, "Frequency")),
                units("Hwl1", slotSv(number, "Gain")), units("Hwl1", slotSv(number, "Q"))};
    }
    // A stored slot as a preset recall applies it.
    void recallSlot(int number, double frequency, double gain, double q, const std::string& status)
    {
        Kst::OxaObject& hwl = object("Hwl1");
        // The four values are stored while the object is inactive, so that it meets them as one
        // complete slot when it becomes active again, not as four separate changes.
        hwl.setActive(false);
        setSv("Hwl1", slotSv(number, "Frequency"), std::to_string(frequency));
        setSv("Hwl1", slotSv(number, "Gain"), std::to_string(gain));
        setSv("Hwl1", slotSv(number, "Q"), std::to_string(q));
        setSv("Hwl1", slotSv(number, "FilterStatus"), status);
        hwl.setActive(true);
    }
    Writes takeWrites()
    {
        Writes writes;
        // Swapping with an empty list leaves the watch empty, so each call returns just the writes
        // since the call before.
        writes.swap(watch->writes);
        return writes;
    }

    std::unique_ptr<ParameterWrites> watch;
};

TEST_F(HwlTest, ALiveFilterShowsInTheFirstFreeLiveSlot)
{
    startHwl();
    dspFilter(4, 2500, -9, 12, 2);
    // Band 4 shows in slot 6, not in slot 4: a slot's number does not follow from the band's.
    EXPECT_EQ(slot(6), (Shown{"Live", 2500, -9, 12}));
    EXPECT_EQ(slot(4), cleared);

    // Later reports of the band follow it into its slot.
    report("Hwl1", "da_Hwl", "p_FilterGainMeter", -12, 4);
    EXPECT_EQ(units("Hwl1", slotSv(6, "Gain")), -12.0);

    // A fixed filter takes the first fixed slot.
    dspFilter(7, 800, -6, 20, 1);
    EXPECT_EQ(slot(0), (Shown{"Fixed", 800, -6, 20}));
}

TEST_F(HwlTest, ARepeatedReportWritesNothing)
{
    startHwl();
    dspFilter(0, 1000, -6, 10, 2);
    // Set by hand to a value the DSP never reported, so that a needless write of -6 by the next
    // report would show.
    setSv("Hwl1", slotSv(6, "Gain"), "-1");
    report("Hwl1", "da_Hwl", "p_FilterGainMeter", -6, 0);
    EXPECT_EQ(units("Hwl1", slotSv(6, "Gain")), -1.0);
    // A report for a band without a filter only updates its record.
    report("Hwl1", "da_Hwl", "p_FilterGainMeter", -3, 5);
    EXPECT_EQ(slot(5), cleared);
    dspMode(5, 2);
    // Band 0 holds slot 6, so band 5 gets slot 7, with the gain of -3 that was recorded before it
    // had a filter.
    EXPECT_EQ(slot(7).gain, -3.0);
}

TEST_F(HwlTest, AFilterWaitsForAFreeSlotOfItsKind)
{
    startHwl();
    for (int band = 0; band < 6; ++band)
        dspFilter(band, 100.0 * (band + 1), -3, 8, 2);
    // Bands 0 to 5 have filled the live slots 6 to 11, so this seventh live filter finds none,
    // although the fixed slots are empty.
    dspFilter(9, 5000, -10, 30, 2);
    for (int number = 6; number < 12; ++number)
        EXPECT_EQ(slot(number).status, "Live") << number;
    // While it waits, its reports show nowhere.
    report("Hwl1", "da_Hwl", "p_FilterGainMeter", -11, 9);

    // Band 2 had slot 8. Ending its filter hands the slot to the waiting band 9 at once, with the
    // gain of -11 reported in the meantime.
    dspMode(2, 0);
    EXPECT_EQ(slot(8), (Shown{"Live", 5000, -11, 30}));
    dspMode(9, 0);
    EXPECT_EQ(slot(8), cleared);
}

TEST_F(HwlTest, AChangeOfKindKeepsTheSlot)
{
    startHwl();
    dspFilter(3, 400, -4, 6, 2);
    // Going from live to fixed neither moves the filter nor changes the status shown.
    dspMode(3, 1);
    EXPECT_EQ(slot(6).status, "Live");
}

TEST_F(HwlTest, ClearLiveClearsTheLiveSlotsAndReturnsToZero)
{
    startHwl();
    dspFilter(0, 300, -5, 9, 1);
    dspFilter(1, 600, -7, 9, 2);
    dspFilter(2, 900, -8, 9, 2);
    takeWrites();

    setSv("Hwl1", "ClearLive", "1");
    // One set of the state variable gives a complete pulse on the parameter, 1 and then 0, so the
    // next clear is a change again.
    EXPECT_EQ(takeWrites(), Writes({"p_ClearLive 1", "p_ClearLive 0"}));
    EXPECT_EQ(svText("Hwl1", "ClearLive"), "0");
    for (int number = 6; number < 12; ++number)
        EXPECT_EQ(slot(number), cleared) << number;
    EXPECT_EQ(slot(0), (Shown{"Fixed", 300, -5, 9}));
    // The records went too: the DSP's next live filter finds slot 6 free.
    dspFilter(4, 2000, -3, 9, 2);
    EXPECT_EQ(slot(6).frequency, 2000.0);
}

TEST_F(HwlTest, ClearAllClearsEverySlotAndTheMapping)
{
    startHwl();
    dspFilter(0, 300, -5, 9, 1);
    dspFilter(5, 600, -7, 9, 2);
    setSv("Hwl1", "ClearAll", "1");
    for (int number = 0; number < 12; ++number)
        EXPECT_EQ(slot(number), cleared) << number;
    EXPECT_EQ(svText("Hwl1", "ClearAll"), "0");
    // Band 6 shows in slot 6 again, where band 5 had been placed before.
    dspFilter(6, 700, -2, 9, 2);
    EXPECT_EQ(slot(6).frequency, 700.0);
    dspFilter(5, 650, -2, 9, 2);
    EXPECT_EQ(slot(7).frequency, 650.0);
}

TEST_F(HwlTest, MoreFixedSlotsMoveLiveFiltersOn)
{
    startHwl();
    dspFilter(0, 100, -3, 5, 2);
    dspFilter(1, 200, -4, 5, 2);
    // Raising the limit from 6 to 8 turns slots 6 and 7 into fixed ones; their live filters move
    // to 8 and 9 in the same order.
    setSv("Hwl1", "MaxFixedFilters", "8");
    EXPECT_EQ(units("Hwl1", "MaxFixedFilters"), 8.0);
    EXPECT_EQ(slot(6), cleared);
    EXPECT_EQ(slot(7), cleared);
    EXPECT_EQ(slot(8), (Shown{"Live", 100, -3, 5}));
    EXPECT_EQ(slot(9), (Shown{"Live", 200, -4, 5}));
    // The live slots that remain are 8 to 11.
    for (int band = 2; band < 4; ++band)
        dspFilter(band, 300, -5, 5, 2);
    EXPECT_EQ(slot(10).status, "Live");
    EXPECT_EQ(slot(11).status, "Live");
    EXPECT_EQ(slot(6), cleared);
    // New fixed filters may use the new fixed slots.
    dspFilter(5, 900, -6, 5, 1);
    dspFilter(6, 950, -6, 5, 1);
    EXPECT_EQ(slot(0).frequency, 900.0);
    EXPECT_EQ(slot(1).frequency, 950.0);
}

TEST_F(HwlTest, MaxFixedFiltersStaysWithinTheTotal)
{
    startHwl();
    // A value above the total of 12 is limited to it, not refused.
    setSv("Hwl1", "MaxFixedFilters", "13");
    EXPECT_EQ(units("Hwl1", "MaxFixedFilters"), 12.0);
    EXPECT_EQ(units("Hwl1", "MaxTotalFilters"), 12.0);
}

TEST_F(HwlTest, OnlyFixedSlotsAreKept)
{
    startHwl();
    dspFilter(0, 300, -5, 9, 1);
    dspFilter(1, 600, -7, 9, 2);
    Kst::OxaObject& hwl = object("Hwl1");
    // For a live slot the two upper bits must go while the lowest stays, so 0x50001 becomes 0x1; a
    // fixed slot's flags pass unchanged.
    const Kst::ULong kept = 0x10000 | 0x40000 | 0x1;
    auto flagsOf = [&](const std::string& name) {
        Kst::ULong flags = kept;
        // The object edits the flags in place, so the lambda hands it a fresh copy for each name.
        hwl.onFilterEvent(&sv(hwl, name), flags);
        return flags;
    };
    for (const char* member : {"Frequency", "Gain", "Q", "FilterStatus"}) {
        EXPECT_EQ(flagsOf(slotSv(0, member)), kept) << member;
        EXPECT_EQ(flagsOf(slotSv(6, member)), 0x1u) << member;
        EXPECT_EQ(flagsOf(slotSv(11, member)), 0x1u) << member;
    }
    EXPECT_EQ(flagsOf("MaxFixedFilters"), kept);
}

TEST_F(HwlTest, AppliedSettingsRecreateFixedFiltersAndClearTheRest)
{
    startHwl();
    dspFilter(1, 600, -7, 9, 2);
    takeWrites();
    recallSlot(2, 1250, -8, 15, "Fixed");
    // The DSP gets the three values before p_SetFixedFilter goes to 1 and back to 0, so the new
    // filter is complete when it is set.
    EXPECT_EQ(takeWrites(), Writes({"p_NewFixedFilterFrequency 1250", "p_NewFixedFilterGain -8", "p_NewFixedFilterQ 15",
                                    "p_SetFixedFilter 1", "p_SetFixedFilter 0"}));
    EXPECT_EQ(slot(2), (Shown{"Fixed", 1250, -8, 15}));

    // A stored live filter is not recreated: its slot is emptied and nothing is written to the
    // DSP.
    recallSlot(6, 700, -3, 4, "Live");
    EXPECT_EQ(slot(6), cleared);
    EXPECT_EQ(takeWrites(), Writes());
}

TEST_F(HwlTest, AReportBeyondTheFiltersIsLoggedAndIgnored)
{
    startHwl();
    Kst::DeviceAbstraction& filters = da("Hwl1", "da_Hwl");
    Kst::DAParameterBase* mode = filters.findParameter(filters.getParameterId("p_FilterModeMeter"));
    KstTest::OutputLines lines;
    // Bands run from 0 to 11, so 12 is the first one outside. The reading is handed straight to
    // the object instead of going through report().
    EXPECT_NO_THROW(object("Hwl1").onParameterChange(filters.getId(), ProcessingObject::fullParameterId(119, 0x18),
                                                     Kst::DAParameterIndex(12, 0), mode));
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_NE(lines.lines[0].find("daBand < _maxTotalFilters"), std::string::npos);
    for (int number = 0; number < 12; ++number)
        EXPECT_EQ(slot(number), cleared) << number;
}

} // namespace

/*
 * Checks the rule that ties the sample rate converters to the clock: with an AES reference they
 * may be switched off, with any other reference used here they are kept on. The fixture starts the
 * model, and the tests change the settings and read both converter pairs back. The last test calls
 * the function that lists the clock choices directly, without a model.
 */
#include "objects/MoravexSettings.h"
#include "support/RunningModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MoravexSettingsTest : public KstTest::RunningModelTest
{
protected:
    void SetUp() override
    {
        RunningModelTest::SetUp();
        start();
    }
    std::vector<std::string> converters() { return {text(settings(), "AESCh12SRC"), text(settings(), "AESCh34SRC")}; }
    void switchConverters(const std::string& value)
    {
        set(settings(), "AESCh12SRC", value);
        set(settings(), "AESCh34SRC", value);
    }
};

const std::vector<std::string> on = {"On", "On"};
const std::vector<std::string> off = {"Off", "Off"};

TEST_F(MoravexSettingsTest, AnInternalClockKeepsTheConvertersOn)
{
    set(nodeVD(), "HardwareVersion", "Dante");
    for (const char* clock : {"Internal 48 kHz", "Internal 96 kHz", "Dante"}) {
        set(settings(), "SampleRateReference", clock);
        // The request is accepted without an error, but both converters read "On" afterwards.
        switchConverters("Off");
        EXPECT_EQ(converters(), on) << clock;
        EXPECT_EQ(text(settings(), "SampleRateReference"), clock);
    }
}

TEST_F(MoravexSettingsTest, AnAESClockLetsTheConvertersGoOffUntilTheClockIsInternalAgain)
{
    for (const char* clock : {"AES 1&2", "AES 3&4"}) {
        set(settings(), "SampleRateReference", clock);
        switchConverters("Off");
        EXPECT_EQ(converters(), off) << clock;
    }
    set(settings(), "SampleRateReference", "Internal 96 kHz");
    // Leaving the AES clock switches both on again with no request for it.
    EXPECT_EQ(converters(), on);
}

TEST_F(MoravexSettingsTest, StoredValuesAreTakenAsTheyAreWhileRecalling)
{
    set(settings(), "SampleRateReference", "AES 1&2");
    switchConverters("Off");
    // During a recall the internal clock does not force the converters on, so the stored "Off"
    // survives whatever order the values arrive in.
    settings().setRecalling(true);
    set(settings(), "SampleRateReference", "Internal 48 kHz");
    set(settings(), "AESCh12SRC", "Off");
    settings().setRecalling(false);
    // Ending the recall does not apply the rule afterwards either; the next real change of clock
    // does, as 48 kHz to 96 kHz shows below.
    EXPECT_EQ(converters(), off);
    // Setting the value it already has changes nothing.
    set(settings(), "SampleRateReference", "Internal 48 kHz");
    EXPECT_EQ(converters(), off);
    set(settings(), "SampleRateReference", "Internal 96 kHz");
    EXPECT_EQ(converters(), on);
}

TEST(SampleRateReferenceChoicesTest, EachHardwareVersionHasItsChoices)
{
    const std::vector<Kst::OxaString> standard = {"Internal 48 kHz", "Internal 96 kHz", "AES 1&2", "AES 3&4"};
    const struct
    {
        Kst::UByte version;
        const char* card;
    } cases[] = {{0, nullptr}, {1, "Dante"}, {2, "Wex link"}, {3, nullptr}, {5, nullptr}, {255, nullptr}};
    for (const auto& test : cases) {
        // The entry already in the list must survive, which shows that the function appends and
        // does not replace.
        std::vector<Kst::OxaString> expected = {"kept"};
        expected.insert(expected.end(), standard.begin(), standard.end());
        // Versions 1 and 2 add their card as a fifth choice; a null card means the four standard
        // ones alone, also for 255, the largest byte.
        if (test.card)
            expected.push_back(test.card);
        std::vector<Kst::OxaString> choices = {"kept"};
        sampleRateReferenceChoices(test.version, choices);
        EXPECT_EQ(choices, expected) << static_cast<int>(test.version);
    }
}

} // namespace

#include "ObjectDesignTest.h"

#include "common/ChildObject.h"
#include "objects/DanteCard.h"
#include "objects/DanteDriver.h"
#include "objects/WexXDriver.h"
#include "objects/WexXcard.h"
#include "support/FakeWexDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A Dante card whose status the test chooses and whose polls it counts.
class FakeDanteDriver : public DanteDriver
{
public:
    std::uint8_t getStatus() override { return status; }
    const std::string& getDeviceName() override
    {
        ++polls;
        return DanteDriver::getDeviceName();
    }
    std::uint8_t status = 2;
    int polls = 0;
};

using KstTest::FakeWexDriver;

class CardObjectsTest : public ObjectDesignTest
{
protected:
    void SetUp() override
    {
        ObjectDesignTest::SetUp();
        DanteCard::pollTime = 0;
    }
    void TearDown() override
    {
        ObjectDesignTest::TearDown();
        DanteDriver::useInstance(nullptr);
        WexXDriver::useInstance(nullptr);
    }
    Kst::OxaObject& card(const char* name) { return findChildObject(nodeVD(), name); }
    std::string cardText(const char* name, const std::string& svName) { return text(card(name), svName); }
    void setCard(const char* name, const std::string& svName, const std::string& value)
    {
        set(card(name), svName, value);
    }
    static std::string channel(int c, const char* member) { return "Channel_" + std::to_string(c) + "_" + member; }
};

TEST_F(CardObjectsTest, BothCardsAreInTheNode)
{
    startWith("");
    EXPECT_EQ(card("WexX").getId(), 1002u);
    EXPECT_EQ(card("WexX").getClassId(), 1748);
    EXPECT_NE(dynamic_cast<WexXcard*>(&card("WexX")), nullptr);
    EXPECT_EQ(card("Dante").getClassId(), 1749);
    EXPECT_NE(dynamic_cast<DanteCard*>(&card("Dante")), nullptr);
    EXPECT_EQ(startLines, std::vector<std::string>());
}

TEST_F(CardObjectsTest, DanteCardShowsItsStatusOnEveryTickAndPollsEveryHalfSecond)
{
    FakeDanteDriver driver;
    DanteDriver::useInstance(&driver);
    startWith("");
    Kst::OxaObject& dante = card("Dante");
    for (int tick = 1; tick <= 9; ++tick) {
        driver.status = tick % 2 ? 1 : 2;
        dante.tick(50);
        EXPECT_EQ(cardText("Dante", "CardStatus"), tick % 2 ? "Booting" : "Running") << tick;
    }
    EXPECT_EQ(driver.polls, 0);
    driver.status = 2;
    dante.tick(50);
    EXPECT_EQ(driver.polls, 1);
    for (int tick = 0; tick < 10; ++tick)
        dante.tick(50);
    EXPECT_EQ(driver.polls, 2);
    dante.tick(600);
    EXPECT_EQ(driver.polls, 3);
    // A card that does not run is not polled.
    driver.status = 0;
    dante.tick(600);
    EXPECT_EQ(driver.polls, 3);
    EXPECT_EQ(cardText("Dante", "CardStatus"), "NotFound");
}

TEST_F(CardObjectsTest, DanteCardShowsWhatTheDriverReports)
{
    startWith("");
    Kst::OxaObject& dante = card("Dante");
    dante.tick(50);
    EXPECT_EQ(cardText("Dante", "CardStatus"), "Running");
    EXPECT_EQ(cardText("Dante", "DeviceName"), "");
    for (int tick = 0; tick < 9; ++tick)
        dante.tick(50);
    EXPECT_EQ(cardText("Dante", "DeviceName"), "Unknown");
    EXPECT_EQ(cardText("Dante", "SerialProtocolVersion"), "Unknown");
    EXPECT_EQ(cardText("Dante", "SampleRate"), "96 kHz");
    EXPECT_EQ(cardText("Dante", "PrimarySubnet"), "255.255.255.255");
    EXPECT_EQ(cardText("Dante", "SecondarySubnet"), "255.255.255.255");
    EXPECT_EQ(cardText("Dante", "PrimaryMacAddr"), "00:00:00:00:00:00");
    EXPECT_EQ(cardText("Dante", "PrimaryLinkStatus"), "NotConnected");
    // Not reported by the card.
    EXPECT_EQ(cardText("Dante", "PrimaryDNS"), "");
    EXPECT_EQ(cardText("Dante", channel(1, "InputName")), "Dante In1");
    EXPECT_EQ(cardText("Dante", channel(8, "InputName")), "Dante In8");
    EXPECT_EQ(cardText("Dante", channel(1, "InputStatus")), "NotSubscribed");
    EXPECT_EQ(cardText("Dante", channel(6, "OutputName")), "Dante Out6");
}

TEST_F(CardObjectsTest, WexCardStartsWithItsLinkChannels)
{
    FakeWexDriver driver;
    WexXDriver::useInstance(&driver);
    startWith("");
    Kst::OxaObject& wex = card("WexX");
    EXPECT_EQ(wex.getSvValue<Kst::OxaString>(121, Kst::InternalAddress()), "Wex link 3");
    EXPECT_EQ(wex.getSvValue<Kst::ULong>(120, Kst::InternalAddress()), 3u);
    EXPECT_EQ(wex.getSvValue<Kst::ULong>(500, Kst::InternalAddress()), 17u);
    EXPECT_EQ(cardText("WexX", channel(6, "OutputAssignment")), "22");
    // The assignments reached the card.
    // Channel 1 keeps the assignment it was created with.
    EXPECT_EQ(driver.calls.front(), "setInputAssignment 1 1");
    EXPECT_EQ(driver.calls.back(), "setOutputAssignment 5 21");
}

TEST_F(CardObjectsTest, WexCardMirrorsTheDriverOnEveryTick)
{
    FakeWexDriver driver;
    WexXDriver::useInstance(&driver);
    startWith("");
    Kst::OxaObject& wex = card("WexX");
    wex.tick(50);
    EXPECT_EQ(cardText("WexX", "CardStatus"), "Running");
    EXPECT_EQ(cardText("WexX", "Version"), "Linux WexX");
    EXPECT_EQ(cardText("WexX", "InputErrorCount"), "5");
    driver.inputErrors = 7;
    wex.tick(50);
    EXPECT_EQ(cardText("WexX", "InputErrorCount"), "7");
    driver.status = 1;
    driver.inputErrors = 9;
    wex.tick(50);
    EXPECT_EQ(cardText("WexX", "CardStatus"), "Booting");
    EXPECT_EQ(cardText("WexX", "InputErrorCount"), "7");
}

TEST_F(CardObjectsTest, WexCardSettingsGoToTheDriver)
{
    FakeWexDriver driver;
    WexXDriver::useInstance(&driver);
    startWith("");
    driver.take();
    const struct
    {
        std::string sv;
        std::string value;
        Calls calls;
    } rows[] = {
        {channel(5, "InputAssignment"), "9", {"setInputAssignment 4 8"}},
        {channel(5, "InputName"), "Stage left", {}},
        {channel(2, "OutputAssignment"), "256", {"setOutputAssignment 1 255"}},
        {"Priority", "7", {"setPriority 7"}},
        {"Priority", "7", {}},
        {"InputErrorReset", "1", {"resetInputErrors"}},
        {"OutputErrorReset", "1", {"resetOutputErrors"}},
        // Active, and the card is not the clock source: nothing to do.
        {"SampleRate", "96 kHz", {}},
    };
    for (const auto& row : rows) {
        setCard("WexX", row.sv, row.value);
        EXPECT_EQ(driver.take(), row.calls) << row.sv << " " << row.value;
    }
    EXPECT_EQ(cardText("WexX", "InputErrorReset"), "0");
    EXPECT_EQ(cardText("WexX", "OutputErrorReset"), "0");
    EXPECT_TRUE(card("WexX").isActive());
}

TEST_F(CardObjectsTest, WexCardSampleRateGoesToTheCardWhileRecalling)
{
    FakeWexDriver driver;
    WexXDriver::useInstance(&driver);
    startWith("");
    driver.take();
    Kst::OxaObject& wex = card("WexX");
    wex.setRecalling(true);
    setCard("WexX", "SampleRate", "96 kHz");
    wex.setRecalling(false);
    EXPECT_EQ(driver.take(), Calls({"setSampleRate 1"}));
}

} // namespace

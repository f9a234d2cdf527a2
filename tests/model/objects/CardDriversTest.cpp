#include "objects/CDante.h"
#include "objects/CWexX.h"
#include "objects/Dante.h"
#include "objects/DanteDriver.h"
#include "objects/WexX.h"
#include "objects/WexXDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Counts what the bookkeeping passes on to the card.
template <class Driver>
class CountingDriver : public Driver
{
public:
    ~CountingDriver() override { this->driverClose(); }
    int open() override
    {
        ++opens;
        return 0;
    }
    int close() override
    {
        ++closes;
        return 0;
    }
    int opens = 0;
    int closes = 0;
};

template <class Driver>
class DriverBookkeepingTest : public testing::Test
{
};

using Drivers = testing::Types<DanteDriver, WexXDriver>;
TYPED_TEST_SUITE(DriverBookkeepingTest, Drivers);

TEST(CardDriversTest, FreshDanteCardReportsNothingKnown)
{
    CDante card;
    EXPECT_EQ(card.getStatus(), 0);
    EXPECT_EQ(card.getSampleRate(), 1);
    for (const std::string* text :
         {&card.getDeviceName(), &card.getAdvertisedName(), &card.getAudinateVersion(), &card.getDanteApiVersion(),
          &card.getFirmwareVersion(), &card.getSoftwareVersion(), &card.getUBootVersion(),
          &card.getApplicationVersion(), &card.getSerialProtocolVersion(), &card.getClockSource()})
        EXPECT_EQ(*text, "Unknown");
    for (int iface : {0, 1}) {
        EXPECT_EQ(card.getSubnetMask(iface), "255.255.255.255");
        EXPECT_EQ(card.getIpAddress(iface), "0.0.0.0");
        EXPECT_EQ(card.getGateway(iface), "0.0.0.0");
        EXPECT_EQ(card.getMacAddress(iface), "00:00:00:00:00:00");
        EXPECT_EQ(card.getLinkSpeed(iface), 0);
        EXPECT_EQ(card.getLinkStatus(iface), 0);
        EXPECT_EQ(card.getClockStatus(iface), 0);
    }
    EXPECT_EQ(card.getMasterMacAddress(), "00:00:00:00:00:00");
    EXPECT_EQ(card.getInputName(0), "Dante In1");
    EXPECT_EQ(card.getInputName(2), "Dante In3");
    EXPECT_EQ(card.getInputName(7), "Dante In8");
    EXPECT_EQ(card.getOutputName(5), "Dante Out6");
    EXPECT_EQ(card.getInputStatus(3), 0);
    EXPECT_EQ(card.open(), 0);
    EXPECT_EQ(card.close(), 0);
}

TEST(CardDriversTest, ChannelsBeyondTheCardAreRefused)
{
    CDante card;
    EXPECT_THROW(card.getInputName(8), std::out_of_range);
    EXPECT_THROW(card.getInputName(-1), std::out_of_range);
    EXPECT_THROW(card.getOutputName(6), std::out_of_range);
}

TEST(CardDriversTest, FreshWexCardReportsNothingKnown)
{
    CWexX card;
    EXPECT_EQ(card.getStatus(), 0);
    EXPECT_EQ(card.getVersion(), "Unknown");
    EXPECT_EQ(card.getMacAddress(), "00:00:00:00:00:00");
    EXPECT_EQ(card.getMasterMacAddress(), "00:00:00:00:00:00");
    EXPECT_EQ(card.getMasterPriority(), 0);
    EXPECT_EQ(card.getCurrentSampleRate(), 0);
    EXPECT_EQ(card.getCableStatus(), 0u);
    EXPECT_EQ(card.getInputPortStatus(), 0);
    EXPECT_EQ(card.getOutputPortStatus(), 0);
    EXPECT_EQ(card.getInputErrorCount(), 0u);
    EXPECT_EQ(card.getOutputCorrectedCount(), 0u);
}

TEST(CardDriversTest, CardsOfThisSystemRun)
{
    Dante dante;
    WexX wex;
    EXPECT_EQ(dante.getStatus(), 2);
    EXPECT_EQ(dante.getDeviceName(), "Unknown");
    EXPECT_EQ(wex.getStatus(), 2);
    EXPECT_EQ(wex.getVersion(), "Linux WexX");
}

TEST(CardDriversTest, OneDriverPerProcess)
{
    EXPECT_EQ(&DanteDriver::instance(), &DanteDriver::instance());
    EXPECT_EQ(&WexXDriver::instance(), &WexXDriver::instance());
    EXPECT_EQ(DanteDriver::instance().getStatus(), 2);
    EXPECT_EQ(WexXDriver::instance().getVersion(), "Linux WexX");

    DanteDriver stand;
    DanteDriver::useInstance(&stand);
    EXPECT_EQ(&DanteDriver::instance(), &stand);
    DanteDriver::useInstance(nullptr);
    EXPECT_NE(&DanteDriver::instance(), &stand);
}

TYPED_TEST(DriverBookkeepingTest, OpensOnceAndClosesOnlyWhatIsOpen)
{
    CountingDriver<TypeParam> driver;
    driver.driverClose();
    EXPECT_EQ(driver.closes, 0);
    EXPECT_TRUE(driver.driverOpen());
    EXPECT_TRUE(driver.driverOpen());
    EXPECT_EQ(driver.opens, 1);
    driver.driverClose();
    driver.driverClose();
    EXPECT_EQ(driver.closes, 1);
}

} // namespace

#include "base/Exceptions.h"
#include "common/SQLiteKeyedTable.h"
#include "console/Console.h"
#include "objects/OxaInterface.h"
#include "statevars/SV.h"
#include "support/RunningModel.h"
#include "support/StoredHardwareVersion.h"
#include "users/User.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class zelMoravexNodeTest : public KstTest::RunningModelTest {
protected:
  // The hardware version as the application writes it before a start.
  void storeHardwareVersion(const Json::Value &version) {
    ASSERT_TRUE(KstTest::storeHardwareVersion(paths.presetsDatabase, version));
  }
  std::vector<Kst::OxaString> clockChoices() {
    return sv(settings(), "SampleRateReference").getEnumList();
  }
  std::string clockMax() {
    return sv(settings(), "SampleRateReference")
        .getAttributeByName("Max")
        .toString();
  }
};

TEST_F(zelMoravexNodeTest, DeviceNameBecomesTheInstanceName) {
  start();
  set(nodeVD(), "DeviceName", "Stage Left");
  EXPECT_EQ(nodeVD().getAttribute(1)->getOxaValue().toString(), "Stage Left");
}

TEST_F(zelMoravexNodeTest, PasswordBecomesTheBuiltInUsersPassword) {
  Kst::Device &device = start();
  Kst::User &builtIn =
      device.getUserTable().getUser(Kst::UserTable::BuiltInUserId);
  set(nodeVD(), "Password", "open sesame");
  EXPECT_FALSE(builtIn.login("quellbarnfoxy"));
  EXPECT_TRUE(builtIn.login("open sesame"));
}

TEST_F(zelMoravexNodeTest, HardwareVersionGivesTheClockChoicesOfTheHardware) {
  start();
  const std::vector<Kst::OxaString> standard = {
      "Internal 48 kHz", "Internal 96 kHz", "AES 1&2", "AES 3&4"};
  set(nodeVD(), "HardwareVersion", "WexLink");
  std::vector<Kst::OxaString> expected = standard;
  expected.push_back("Wex link");
  EXPECT_EQ(clockChoices(), expected);
  EXPECT_EQ(clockMax(), "4");
  set(nodeVD(), "HardwareVersion", "Dante");
  expected.back() = "Dante";
  EXPECT_EQ(clockChoices(), expected);
  set(nodeVD(), "HardwareVersion", "Standard");
  EXPECT_EQ(clockChoices(), standard);
  EXPECT_EQ(clockMax(), "3");

  // Not while the node is inactive.
  nodeVD().setActive(false);
  set(nodeVD(), "HardwareVersion", "WexLink");
  EXPECT_EQ(clockChoices(), standard);
}

TEST_F(zelMoravexNodeTest, TheStoredHardwareVersionIsTakenAtStartUp) {
  storeHardwareVersion("Dante");
  start();
  EXPECT_EQ(text(nodeVD(), "HardwareVersion"), "Dante");
}

TEST_F(zelMoravexNodeTest, AStoredVersionItCannotTakeLeavesTheDefault) {
  for (const Json::Value &stored :
       {Json::Value("Bogus"), Json::Value(2), Json::Value(Json::objectValue)}) {
    storeHardwareVersion(stored);
    start();
    EXPECT_EQ(text(nodeVD(), "HardwareVersion"), "Standard")
        << stored.toStyledString();
    stopModelDevice();
  }
}

TEST_F(zelMoravexNodeTest, AClockReferenceOfAnotherTypeIsAnObjectModelError) {
  paths.designFile =
      std::string(MORAVEX_TEST_DATA_DIR) + "/runtime/nodeWithByteClock.xml";
  start();
  EXPECT_THROW(set(nodeVD(), "HardwareVersion", "Dante"),
               Kst::BadSVTypeException);
}

TEST_F(zelMoravexNodeTest,
       APasswordSetThroughAConsoleLogsInNewConsolesAndReadsEmpty) {
  Kst::Device &device = start();
  Kst::OxaInterface access(&device, nullptr);
  Kst::Console setter(access, false);
  setter.setUserTable(&device.getUserTable());
  EXPECT_EQ(setter.processCommand("connect quellbarnfoxy quellbarnfoxy"),
            "connect logged in as quellbarnfoxy\n");
  EXPECT_EQ(setter.processCommand("get \\\\Node\\SV\\Password"),
            "get \"\\\\Node\\SV\\Password\" \"\"\n");
  setter.processCommand("set \\\\Node\\SV\\Password \"new secret\"");
  EXPECT_TRUE(sv(nodeVD(), "Password").isWriteOnly());

  Kst::Console fresh(access, false);
  fresh.setUserTable(&device.getUserTable());
  EXPECT_NE(fresh.processCommand("connect quellbarnfoxy quellbarnfoxy")
                .rfind("error", 0),
            std::string::npos);
  Kst::Console next(access, false);
  next.setUserTable(&device.getUserTable());
  EXPECT_EQ(next.processCommand("connect quellbarnfoxy \"new secret\""),
            "connect logged in as quellbarnfoxy\n");
  EXPECT_EQ(next.processCommand("get \\\\Node\\SV\\Password"),
            "get \"\\\\Node\\SV\\Password\" \"\"\n");
  // What could give the value away reads empty; its name, flags and type do not.
  const std::string password = "\\\\Node\\SV\\Password";
  for (const char *form : {"\\r", "\\*", "\\Min", "\\Max"})
    EXPECT_EQ(next.processCommand("get " + password + form),
              "get \"" + password + form + "\" \"\"\n");
  for (const char *attribute : {"Default", "Min", "Max"})
    EXPECT_EQ(next.processCommand("get " + password + "\\AT\\" + attribute),
              "get \"" + password + "\\AT\\" + attribute + "\" \n");
  EXPECT_EQ(next.processCommand("get " + password + "\\Type"),
            "get \"" + password + "\\Type\" \"String\"\n");
  EXPECT_EQ(next.processCommand("get " + password + "\\AT\\Instance_Name"),
            "get \"" + password + "\\AT\\Instance_Name\" Password\n");
  const std::string flags =
      sv(nodeVD(), "Password").getAttribute(5).toString();
  EXPECT_EQ(next.processCommand("get " + password + "\\AT\\Flags"),
            "get \"" + password + "\\AT\\Flags\" " + flags + "\n");
}

} // namespace

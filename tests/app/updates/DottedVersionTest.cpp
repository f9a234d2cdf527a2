/*
 * Checks how version texts are compared and validated, and how the update server's address is
 * judged, extended to a manifest address and read from the settings. Comparison is lenient and
 * gives an answer even for malformed text, while validation accepts only digit groups joined by
 * single dots. The address tests call static functions on literal input; the settings test alone
 * needs a client fixture, because it stores a value and reads it back.
 */
#include "updates/DottedVersion.h"
#include "updates/UpdateServer.h"

#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <gtest/gtest.h>

namespace {

struct VersionOrder
{
    const char* first;
    const char* second;
    // Strictly greater: equal versions expect false in both directions.
    bool greater;
};

class DottedVersionOrderTest : public ::testing::TestWithParam<VersionOrder>
{};

TEST_P(DottedVersionOrderTest, ComparesNumberByNumber)
{
    const VersionOrder& c = GetParam();
    EXPECT_EQ(DottedVersion::isGreater(c.first, c.second), c.greater) << c.first << " > " << c.second;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DottedVersionOrderTest,
    ::testing::Values(VersionOrder{"2.0.6", "2.0.5", true}, VersionOrder{"2.0.10", "2.0.9", true},
                      VersionOrder{"2.0.9", "2.0.10", false}, VersionOrder{"2.1", "2.0.9", true},
                      VersionOrder{"2.0.5.1", "2.0.5", true}, VersionOrder{"2.0.5.0", "2.0.5", false},
                      VersionOrder{"2.0.5", "2.0.5.0", false}, VersionOrder{"2.0.6.exe", "2.0.5", true},
                      VersionOrder{"2.0.5.exe", "2.0.5", false}, VersionOrder{"1.", "1.0.7", false},
                      VersionOrder{"1.", "0.9", true}, VersionOrder{"1.0.7", "1.0.6", true},
                      VersionOrder{"1.0.7", "1.0.7", false}, VersionOrder{"1.0.7", "1.1.4", false},
                      VersionOrder{"1a.5", "0.4", true}, VersionOrder{"1.0", "", true}));

TEST(DottedVersionTest, OnlyDigitGroupsAreVersions)
{
    for (const char* valid : {"2.0.5", "10", "0.0.0.1"})
        EXPECT_TRUE(DottedVersion::isValid(valid)) << valid;
    // The trailing line break matters: a pattern ending in a plain $ can let it through.
    for (const char* invalid : {"", "1.", ".1", "1..2", "3.0/../../evil", "2.0.5\n", "2.0.5.exe", " 2.0", "-1"})
        EXPECT_FALSE(DottedVersion::isValid(invalid)) << invalid;
}

TEST(UpdateServerTest, PlainHttpOnlyToThisMachine)
{
    // Loopback covers the whole 127 range, the IPv6 form and the name localhost; any other host
    // needs https.
    for (const char* allowed : {"http://127.0.0.1:8000/x", "http://127.3.2.1/x", "http://[::1]:80/x",
                                "http://localhost/x", "https://updates.example.com/x"})
        EXPECT_TRUE(UpdateServer::isAllowed(QUrl(allowed))) << allowed;
    for (const char* refused :
         {"http://updates.example.com/x", "http://10.0.0.1/x", "ftp://127.0.0.1/x", "file:///tmp/x", "", "/relative"})
        EXPECT_FALSE(UpdateServer::isAllowed(QUrl(refused))) << refused;
}

TEST(UpdateServerTest, TheManifestSitsBelowTheBaseAddress)
{
    // One slash joins base and folder whether or not the base ends in one; the flag selects the
    // test folder.
    EXPECT_EQ(UpdateServer::manifestUrl("https://h.example.com/base/", false),
              QUrl("https://h.example.com/base/sb-moravex-update/updateMora.xml"));
    EXPECT_EQ(UpdateServer::manifestUrl("http://127.0.0.1:81", true),
              QUrl("http://127.0.0.1:81/sb-moravex-update-test/updateMora.xml"));
    EXPECT_FALSE(UpdateServer::manifestUrl("not an address", false).isValid());
}

class UpdateServerSettingsTest : public KstTest::ClientTest
{};

TEST_F(UpdateServerSettingsTest, TheBaseAddressIsASettingEmptyAtFirst)
{
    EXPECT_EQ(UpdateServer::configuredBaseUrl(), "");
    // The surrounding spaces must be gone when the value is read back.
    Zq8Settings().setValue(SettingsKeys::UpdateBaseUrl, " https://updates.example.com/base ");
    EXPECT_EQ(UpdateServer::configuredBaseUrl(), "https://updates.example.com/base");
}

} // namespace

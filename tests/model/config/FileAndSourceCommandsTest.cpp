/*
 * Runs the file copy and source name commands against a started configuration, and checks the
 * signal generator's route. Copy requests go through the copy helper, which keeps the printed line
 * in output, and work on two folders: the data folder, where paths are allowed, and outside, which
 * must stay untouched. The file tests cover the checksum, the path rules and the replacement of
 * the live preset database. The source name test switches the hardware version and compares the
 * list with the texts of the objects that supply it.
 */
#include "ConfigTestSupport.h"

#include "common/ObjectSvTexts.h"
#include "config/InputRouterSourceNames.h"
#include "config/PresetsDatabaseFile.h"
#include "storage/SQLiteDataBlockProvider.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using ConfigTest::fileText;
using ConfigTest::params;
using ConfigTest::parse;

namespace fs = std::filesystem;

// The checksum folded one byte at a time, as a reference.
Kst::ULong adler32(const std::string& bytes)
{
    // The first sum starts at 1 and the second at 0, so empty input gives 0 * 65536 + 1 = 1.
    Kst::ULong a = 1;
    Kst::ULong b = 0;
    // The bytes must be taken as unsigned: with a signed char, 0xff would count as -1 instead of
    // 255.
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b * 65536 + a;
}

class FileAndSourceCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        // The table has to exist before start, so that the configuration opens a database that
        // already has it.
        createPresetsTable();
        start();
        outside = KstTest::makeTempFolder("outside");
    }
    void TearDown() override
    {
        fs::remove_all(outside);
        ConfigModelTest::TearDown();
    }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    Json::Value copy(const Json::Value& parameters)
    {
        // Google Test allows one capture of standard output at a time, so this helper must not be
        // called while another capture is running.
        testing::internal::CaptureStdout();
        const Json::Value reply = run("CopyFileChecksum", parameters);
        output = testing::internal::GetCapturedStdout();
        return reply;
    }
    static std::string svText(Kst::OxaObject& object, int id)
    {
        // The same address serves to find the value and to format it.
        const Kst::InternalAddress internal;
        return svSettingText(*object.getSv(static_cast<Kst::UWord>(id), internal), internal);
    }
    void setHardware(Kst::UByte version) { nodeVD().setSvValue<Kst::UByte>(4, version, Kst::InternalAddress()); }

    fs::path outside;
    std::string output;
};

TEST_F(FileAndSourceCommandsTest, TheChecksumIsAdler32OfTheWholeFile)
{
    std::string large;
    // The product passes the range of a signed int from about i = 271182 on, so the arithmetic has
    // to be unsigned, where wrapping is defined.
    for (int i = 0; i < 300000; ++i)
        large += static_cast<char>((static_cast<unsigned>(i) * 7919u) % 256u);
    // For "Wikipedia" the byte values add up to 919, which makes the low half 920, or 0x398. The
    // 5000 bytes of 0xff and the large text push both sums past 65521, so the reduction is tested
    // as well.
    const std::vector<std::pair<std::string, Kst::ULong>> cases = {
        {"", 1},
        {"Wikipedia", 0x11E60398},
        {std::string(5000, '\xff'), adler32(std::string(5000, '\xff'))},
        {large, adler32(large)}};
    for (const auto& c : cases) {
        write(folder / "f", c.first);
        EXPECT_EQ(FileChecksumCommand::fileChecksum((folder / "f").string()), c.second) << c.first.size();
    }
    // A file that cannot be found gives 0, while an empty one gives 1, so the two can be told
    // apart.
    EXPECT_EQ(FileChecksumCommand::fileChecksum((folder / "none").string()), 0u);
}

TEST_F(FileAndSourceCommandsTest, CopyFileChecksumCopiesOrOnlyLooks)
{
    write(folder / "empty", "");
    EXPECT_EQ(copy(params({"checksumOnly", "empty"}))["result"], parse(R"({"checksum":1,"filesize":0})"));
    EXPECT_EQ(output, "file size 0 checksum 1\n");
    write(folder / "wiki", "Wikipedia");
    // The keyword also works in third place. The second parameter is then a number and is not used
    // as a destination, which is why no file named 3 may appear.
    EXPECT_EQ(copy(params({"wiki", 3, "checksumOnly"}))["result"], parse(R"({"checksum":300286872,"filesize":9})"));
    EXPECT_FALSE(fs::exists(folder / "3"));

    fs::create_directories(folder / "sub");
    write(folder / "sub" / "old", "old");
    // The source is made read-only to show that the copy does not take over its permissions: the
    // destination must stay writable for its owner.
    fs::permissions(folder / "wiki", fs::perms::owner_read);
    const Json::Value copied = copy(params({"wiki", "sub/old"}));
    EXPECT_EQ(copied["result"], parse(R"({"checksum":300286872,"filesize":9})")) << copied;
    EXPECT_EQ(fileText(folder / "sub" / "old"), "Wikipedia");
    EXPECT_NE(fs::status(folder / "sub" / "old").permissions() & fs::perms::owner_write, fs::perms::none);
    // One entry in the folder means that the old file was replaced and no temporary file was left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 1);

    EXPECT_EQ(copy(params({"wiki"}))["error"], "Invalid 'to path' parameter, cannot copy or untar");
    EXPECT_EQ(copy(params({"nothing", "x"}))["error"], "Missing or invalid 'from path' parameter");
    // With the keyword alone there is no source left, so the message names the missing source and
    // not the destination.
    EXPECT_EQ(copy(params({"checksumOnly"}))["error"], "Missing or invalid 'from path' parameter");
}

TEST_F(FileAndSourceCommandsTest, CopyFileChecksumStaysInsideTheDataFolder)
{
    write(folder / "inside", "inside");
    write(outside / "secret", "secret");
    fs::create_directories(folder / "keys");
    // The file really exists, so the refusals below are due to its folder and not to a missing
    // source.
    write(folder / "keys" / "presets.key", std::string(32, 'k'));
    fs::create_symlink(outside / "secret", folder / "toSecret");
    fs::create_symlink(outside, folder / "toOutside");
    fs::create_directories(folder / "dir");
    const std::string from = "Missing or invalid 'from path' parameter";
    const std::string to = "Invalid 'to path' parameter, cannot copy or untar";
    // The first seven cases vary the source and the others the destination, whose source "inside"
    // is valid. They cover absolute paths, climbing with "..", backslashes, links to a file or
    // folder elsewhere, and the keys folder. A destination may also not be an existing folder or
    // the journal beside the preset database. Asking for the checksum alone is bound by the same
    // source rules.
    const std::vector<std::pair<Json::Value, std::string>> cases = {
        {params({(outside / "secret").string(), "copied"}), from},
        {params({"../" + outside.filename().string() + "/secret", "copied"}), from},
        {params({"sub\\..\\inside", "copied"}), from},
        {params({"toSecret", "copied"}), from},
        {params({"toOutside/secret", "copied"}), from},
        {params({"keys/presets.key", "copied"}), from},
        {params({"checksumOnly", "toSecret"}), from},
        {params({"inside", (outside / "secret").string()}), to},
        {params({"inside", "../" + outside.filename().string() + "/secret"}), to},
        {params({"inside", "a\\b"}), to},
        {params({"inside", "toSecret"}), to},
        {params({"inside", "toOutside/new"}), to},
        {params({"inside", "keys/presets.key"}), to},
        {params({"inside", "keys/other"}), to},
        {params({"inside", "dir"}), to},
        {params({"inside", "Presets.db-journal"}), to},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copy(c.first)["error"], c.second) << c.first;
    EXPECT_EQ(fileText(outside / "secret"), "secret");
    // The error texts do not prove that nothing was written, so the folders are inspected too. A
    // second entry here would mean that a copy went through the toOutside link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_EQ(fileText(folder / "keys" / "presets.key"), std::string(32, 'k'));
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_FALSE(fs::exists(folder / "copied"));
    EXPECT_FALSE(fs::exists(folder / "Presets.db-journal"));
    EXPECT_FALSE(fs::exists(folder / "keys" / "other"));
}

TEST_F(FileAndSourceCommandsTest, APresetsDatabaseDestinationMustPassTheCheck)
{
    ASSERT_TRUE(config().presetStore().table().insertOrReplace("5", parse(R"({"PresetName":"Live"})")));
    ASSERT_TRUE(PresetsDatabaseFile::createBlocksTable(database().string()));
    write(folder / "garbage", "not a database");
    // The text after the prefix is left open, and just the start of the message is fixed.
    EXPECT_EQ(copy(params({"garbage", "Presets.db"}))["error"].asString().rfind("File system failure: ", 0), 0u);
    // The refused copy must leave the live database as it was, so row 5 can still be read.
    EXPECT_TRUE(run("Get", params({"5", "5", "PresetName"}))["result"]["5"] == "Live");

    ASSERT_TRUE(copy(params({"Presets.db", "backup.db"}))["error"].isNull());
    // Changing the row after the backup makes the restore visible: "Live" can come back from the
    // backup alone.
    ASSERT_TRUE(config().presetStore().table().insertOrReplace("5", parse(R"({"PresetName":"Changed"})")));
    const Json::Value restored = copy(params({"backup.db", "Presets.db"}));
    EXPECT_TRUE(restored["error"].isNull()) << restored;
    EXPECT_EQ(run("Get", params({"5", "5", "PresetName"}))["result"]["5"], "Live");
    std::string reason;
    EXPECT_TRUE(PresetsDatabaseFile::check(database().string(), reason)) << reason;
    // The database file was replaced while the store was in use, so the store must have an open
    // connection again afterwards.
    EXPECT_TRUE(config().presetStore().getDataBlockProvider()->isOpen());
}

TEST_F(FileAndSourceCommandsTest, SourceNamesFollowTheHardware)
{
    const std::vector<std::string> builtIn = {"Analog1", "Analog2", "Analog3", "AES1", "AES2", "AES3", "AES4"};
    // Each call runs the command anew and also checks that it reported completion, so the
    // comparisons below follow the hardware version set just before.
    auto names = [&] {
        const Json::Value reply = run("GetInputRouterSourceNames", params({}));
        EXPECT_EQ(configText("Command:Status"), "GetInputRouterSourceNames:Complete");
        std::vector<std::string> texts;
        for (const Json::Value& name : reply["result"])
            texts.push_back(name.asString());
        return texts;
    };
    setHardware(0);
    std::vector<std::string> expected = builtIn;
    for (int c = 1; c <= 8; ++c)
        expected.push_back("OptionCard" + std::to_string(c));
    EXPECT_EQ(names(), expected);

    setHardware(1);
    Kst::OxaObject& dante = findChildObject(nodeVD(), "Dante");
    // Channel c has its name at 91 + 10 * c, so 111 belongs to channel 2. The other channels are
    // expected to show whatever text the object holds.
    dante.setSvValue<Kst::OxaString>(111, Kst::OxaString("Stage Left"), Kst::InternalAddress());
    expected = builtIn;
    for (int c = 1; c <= 8; ++c)
        expected.push_back(c == 2 ? "Stage Left" : svText(dante, 91 + 10 * c));
    EXPECT_EQ(names(), expected);

    setHardware(2);
    Kst::OxaObject& card = findChildObject(nodeVD(), "WexX");
    // Here each source has a number at 90 + 10 * c and a name at 91 + 10 * c, joined by a colon.
    // For channel 1 these are 100 and 101, which gives "5:Mic".
    card.setSvValue<Kst::ULong>(100, 5, Kst::InternalAddress());
    card.setSvValue<Kst::OxaString>(101, Kst::OxaString("Mic"), Kst::InternalAddress());
    expected = builtIn;
    expected.push_back("5:Mic");
    for (int c = 2; c <= 8; ++c)
        expected.push_back(svText(card, 90 + 10 * c) + ":" + svText(card, 91 + 10 * c));
    EXPECT_EQ(names(), expected);

    Json::Value direct;
    InputRouterSourceNames::getInputRouterSourceNames(config().access(), direct);
    // The function behind the command is called directly as well: 7 built-in sources plus 8 from
    // the card.
    EXPECT_EQ(direct.size(), 15u);
}

TEST_F(FileAndSourceCommandsTest, TheSignalGeneratorTellsItsRoute)
{
    SignalChainConfig& chainConfig = config();
    chainConfig.setSignalGenRoute(3);
    // No preset is loaded yet, and the route that was just set is returned.
    EXPECT_EQ(config().signalGenRoute(), 3);
    config().presetStore().record()["BuilderConfig"] = parse(R"({"Format":"BuilderConfig"})");
    EXPECT_EQ(chainConfig.getBuilderConfig()["Format"], "BuilderConfig");

    ASSERT_TRUE(config().presetStore().table().insertOrReplace("5", ConfigTest::shippedPreset(76)));
    ASSERT_TRUE(run("Load", params({"5"}))["error"].isNull());
    Kst::OxaObject::ObjectList objects;
    presetVD().listObjects(objects, Kst::InternalAddress());
    Kst::OxaObject* generator = nullptr;
    for (const auto& object : objects) {
        Kst::OxaObject& candidate = *object.second;
        // The object is recognised by owning a "Signal Route" value, not by its name. The lookup
        // throws for objects without one, and that is the normal case here, so the exception is
        // swallowed and the search goes on.
        try {
            candidate.getSvId("Signal Route", Kst::InternalAddress(), true);
            generator = &candidate;
        } catch (const std::exception&) {
        }
    }
    ASSERT_NE(generator, nullptr);
    for (const int route : {2, 7}) {
        // The route is now changed on the object itself and not through setSignalGenRoute. The
        // configuration must follow with 2 and then 7, so it cannot keep answering with the 3
        // stored earlier.
        generator->getSv(generator->getSvId("Signal Route", Kst::InternalAddress(), true), Kst::InternalAddress())
            ->setValueUnits(route, Kst::InternalAddress(), true);
        EXPECT_EQ(config().signalGenRoute(), route);
    }
}

} // namespace

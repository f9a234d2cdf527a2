/*
 * Checks the container that WizardInfo writes and reads: a scramble flag byte, four check bytes,
 * then the payload. What encodeHdf stores under a name, decodeHdf must accept under that same name
 * alone, setting the offset to where the payload starts. The tests go from hand-written five-byte
 * files to a full round trip through a temp folder and then to inputs that cannot be encoded.
 */
#include "TuningTestSupport.h"

#include "tuning/WizardInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TuningContainer = TuningTest::TempFolderTest;

// Decoding rewrites the buffer in place, so a test that decodes the same container again has to
// start from a fresh copy.
bool decode(std::string& bytes, const std::string& name, std::size_t& offset)
{
    return WizardInfo::decodeHdf(bytes.data(), bytes.size(), offset, name);
}

TEST(TuningContainerCheck, EmptyPayloadChecksTheNameAlone)
{
    // The explicit length is needed because the first byte is zero, which would end a plain C
    // string.
    std::string file("\x00\xCB\xF4\x39\x26", 5);
    std::size_t offset = 99;
    EXPECT_TRUE(decode(file, "123456789", offset));
    EXPECT_EQ(5u, offset);
    EXPECT_FALSE(decode(file, "123456788", offset));
    EXPECT_EQ(5u, offset);
    file[0] = 2; // any flag but 1 is plain
    EXPECT_TRUE(decode(file, "123456789", offset));
}

TEST(TuningContainerCheck, ShortFilesFail)
{
    const std::string whole("\x00\xCB\xF4\x39\x26", 5);
    for (std::size_t length = 0; length < 5; ++length) {
        std::string file = whole.substr(0, length);
        std::size_t offset = 99;
        EXPECT_FALSE(WizardInfo::decodeHdf(length ? file.data() : nullptr, length, offset, "123456789")) << length;
        // The offset moves past the flag once there is a byte to read, so lengths 1 to 4 end at 1
        // and an empty input at 0.
        EXPECT_EQ(length == 0 ? 0u : 1u, offset) << length;
    }
}

TEST_F(TuningContainer, EncodeDecodeRoundTripIsBoundToTheName)
{
    const std::string input = TuningTest::dataPath("FullTuning.xml");
    const std::string plain = TuningTest::readFile(input);
    for (const bool scramble : {false, true}) {
        const std::string name = "A_2014_1_17_22_7.hdf";
        const std::string output = (root / name).string();
        ASSERT_TRUE(WizardInfo::encodeHdf(input, output, name, scramble));
        const std::string stored = TuningTest::readFile(output);
        ASSERT_EQ(plain.size() + 5, stored.size());
        EXPECT_EQ(scramble ? 1 : 0, stored[0]);
        EXPECT_EQ(scramble, stored.substr(5) != plain) << "a scrambled payload differs from the plain one";

        std::string bytes = stored;
        std::size_t offset = 0;
        ASSERT_TRUE(decode(bytes, name, offset));
        EXPECT_EQ(plain, bytes.substr(offset)) << scramble;

        for (const char* other : {"B_2014_1_17_22_7.hdf", "a_2014_1_17_22_7.hdf", "A_2014_1_17_22_7.HDF"}) {
            bytes = stored;
            EXPECT_FALSE(decode(bytes, other, offset)) << other;
        }
        bytes = stored;
        bytes[bytes.size() / 2] ^= 0x20;
        EXPECT_FALSE(decode(bytes, name, offset)) << "a changed payload byte";
        bytes = stored;
        // The flag decides whether the payload is unscrambled, so a wrong one makes the check run
        // over different bytes.
        bytes[0] = scramble ? 0 : 1;
        EXPECT_FALSE(decode(bytes, name, offset)) << "a flipped scramble flag";
    }
}

TEST_F(TuningContainer, EncodeOfAnEmptyFile)
{
    const std::string input = (root / "empty.xml").string();
    TuningTest::writeFile(input, "");
    ASSERT_TRUE(WizardInfo::encodeHdf(input, (root / "123456789").string(), "123456789", false));
    EXPECT_EQ(std::string("\x00\xCB\xF4\x39\x26", 5), TuningTest::readFile(root / "123456789"));
}

TEST_F(TuningContainer, EncodeFailures)
{
    const std::string input = TuningTest::dataPath("FullTuning.xml");
    // In turn: no input file, then no folder for the output.
    EXPECT_FALSE(WizardInfo::encodeHdf((root / "missing.xml").string(), (root / "out.hdf").string(), "out.hdf", false));
    EXPECT_FALSE(WizardInfo::encodeHdf(input, (root / "no" / "folder.hdf").string(), "folder.hdf", true));
    EXPECT_FALSE(WizardInfo::encodeHdf(root.string(), (root / "out.hdf").string(), "out.hdf", false))
        << "a folder is no input file";
}

} // namespace

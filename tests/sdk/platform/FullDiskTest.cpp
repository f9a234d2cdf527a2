// When a disk counts as full: less than the margin free, measured on the disk
// that holds the folder; a folder whose disk cannot be asked is not full.

#include "platform/FullDisk.h"
#include "support/PrivateMount.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(FullDiskTest, ADiskIsFullBelowTheMarginOnTheDiskHoldingTheFolder)
{
    const std::filesystem::path root = KstTest::makeTempFolder("full-disk");
    EXPECT_FALSE(Kst::diskIsFull(root.string()));
    EXPECT_FALSE(Kst::diskIsFull((root / "missing" / "folder").string()));

    const struct
    {
        const char* name;
        unsigned long long left;
        bool full;
    } cases[] = {
        {"half of a small disk free", 2 * 1024 * 1024, false},
        {"the margin free", Kst::MinimumFreeDiskBytes, false},
        {"less than the margin free", Kst::MinimumFreeDiskBytes - 16 * 1024, true},
        {"nothing free", 0, true},
    };
    for (const auto& disk : cases) {
        const std::filesystem::path folder = root / disk.name;
        std::filesystem::create_directories(folder);
        const KstTest::PrivateMount mount = KstTest::PrivateMount::smallDisk(folder.string(), 4 * 1024 * 1024);
        if (!mount.mounted()) {
            std::filesystem::remove_all(root);
            GTEST_SKIP() << "no small disk: " << mount.failure();
        }
        std::filesystem::create_directories(folder / "below");
        ASSERT_TRUE(KstTest::PrivateMount::fill(folder.string(), disk.left)) << disk.name;
        EXPECT_EQ(Kst::diskIsFull(folder.string()), disk.full) << disk.name;
        // A folder deeper on that disk is on the same disk.
        EXPECT_EQ(Kst::diskIsFull((folder / "below").string()), disk.full) << disk.name;
    }
    std::filesystem::remove_all(root);
}

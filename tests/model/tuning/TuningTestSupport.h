#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace TuningTest {

inline std::string dataPath(const std::string& name)
{
    return std::string(MORAVEX_TEST_DATA_DIR) + "/tuning/" + name;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A temp folder of the test's own, removed with the fixture: library loads
// delete superseded files, so they never run on checked-in folders.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { root = KstTest::makeTempFolder("tuning"); }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // Copies a folder's files into root/name and answers the copy's path.
    std::string copyFolder(const std::string& from, const std::string& name)
    {
        const std::filesystem::path target = root / name;
        std::filesystem::create_directories(target);
        std::filesystem::copy(from, target, std::filesystem::copy_options::recursive);
        return target.string();
    }

    std::filesystem::path root;
};

} // namespace TuningTest

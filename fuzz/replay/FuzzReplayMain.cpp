// Feeds each file of a fuzz target's seed folder to the target once, the way
// the fuzzer starts: a quick check in the ordinary test run that every target
// still builds and that no seed crashes, leaks or trips a sanitizer.
//   fuzzreplay TARGET [SEED_FOLDER]
#include "FuzzReplayTarget.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const FuzzReplayTarget* findTarget(const std::string& name)
{
    for (std::size_t i = 0; i < fuzzReplayTargetCount; ++i) {
        if (name == fuzzReplayTargets[i].name)
            return &fuzzReplayTargets[i];
    }
    return nullptr;
}

std::vector<std::filesystem::path> seedFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The input in a buffer of exactly its size, so that a read past its end is
// caught by the address sanitizer.
void feed(const FuzzReplayTarget& target, const std::string& bytes)
{
    std::unique_ptr<std::uint8_t[]> exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    target.testOneInput(exact.get(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: fuzzreplay TARGET [SEED_FOLDER]\n";
        return 2;
    }
    const FuzzReplayTarget* target = findTarget(argv[1]);
    if (!target) {
        std::cerr << "no fuzz target " << argv[1] << "\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    if (argc == 3) {
        const std::filesystem::path folder(argv[2]);
        if (!std::filesystem::is_directory(folder)) {
            std::cerr << "no seed folder " << folder << "\n";
            return 2;
        }
        files = seedFiles(folder);
    }
    if (target->initialize)
        target->initialize(&argc, &argv);

    feed(*target, std::string());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        feed(*target, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::cerr << target->name << ": " << files.size() << " seeds replayed\n";
    return 0;
}

#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "support/ConsoleTestNode.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kst;

namespace {

// Runs the lines until the console's buffers and pools are warm, then
// counts the allocations of one more run of each line.
std::vector<long> allocationsPerLine(Console& console, const std::vector<std::string>& lines)
{
    for (int warm = 0; warm < 3; ++warm) {
        for (const std::string& line : lines)
            console.processCommand(line);
    }
    std::vector<long> counts;
    for (const std::string& line : lines) {
        KstTest::AllocationCounter counter;
        console.processCommand(line);
        counts.push_back(counter.count());
    }
    return counts;
}

} // namespace

TEST(ConsoleAllocationTest, ResolvingPathsAllocatesNothingOnceThePoolsAreWarm)
{
    KstTest::ConsoleTestNode node;
    Console console(node.access(), false);
    const std::vector<std::string> lines = {
        "cd \\\\Preset\\Gain1\\Band1\\SV\\Q\\%",
        "cd ..\\..\\..\\..\\SV\\Level",
        "cd \\\\Node\\SV\\HardwareVersion\\Max",
        "cd \\\\",
        "cd Preset\\Gain1\\SV\\*\\r",
    };
    EXPECT_EQ(allocationsPerLine(console, lines), std::vector<long>(lines.size(), 0));
}

TEST(ConsoleAllocationTest, GetAndSetOfAFloatByAbsolutePathAllocateNothing)
{
    KstTest::ConsoleTestNode node;
    Console console(node.access(), false);
    // Scope saving and restoring are part of every get and set.
    console.processCommand("cd \\\\Preset\\Gain1\\Band1");
    const std::vector<std::string> lines = {
        "get \\\\Preset\\Gain1\\SV\\Level",
        "set \\\\Preset\\Gain1\\SV\\Level -6.5",
        "get \\\\Preset\\Gain1\\SV\\Level\\%",
    };
    EXPECT_EQ(allocationsPerLine(console, lines), std::vector<long>(lines.size(), 0));
}

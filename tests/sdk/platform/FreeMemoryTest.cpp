#include "platform/FreeMemory.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Kst::FreeMemory;

// Until the object has given the pages back that many times; false after 10 s.
bool returnedAtLeast(const FreeMemory& memory, std::size_t times)
{
    return KstTest::pollUntil([&memory, times] { return memory.returned() >= times; }, std::chrono::seconds(10));
}

// A burst of requests, from anywhere in the process, is served by one turn on the
// object's thread (or one more), not one each; with no object, a request is dropped.
TEST(FreeMemoryTest, RequestsAreServedOnItsThreadAndABurstOfThemByOneTurn)
{
    FreeMemory::returnSoonAnywhere();
    auto memory = std::make_unique<FreeMemory>();
    EXPECT_EQ(0u, memory->returned());
    for (int i = 0; i < 100; ++i) {
        memory->returnSoon();
        FreeMemory::returnSoonAnywhere();
    }
    ASSERT_TRUE(returnedAtLeast(*memory, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_LE(memory->returned(), 2u);
    // A later request gets a turn of its own.
    const std::size_t before = memory->returned();
    FreeMemory::returnSoonAnywhere();
    EXPECT_TRUE(returnedAtLeast(*memory, before + 1));
    // Going with a request pending does not wait for it.
    memory->returnSoon();
    const auto start = std::chrono::steady_clock::now();
    memory.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    FreeMemory::returnSoonAnywhere();
}

} // namespace

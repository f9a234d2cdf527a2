#pragma once

// Replaces the global allocation functions with ones that count while a
// counter is alive. Include it in exactly one source of an executable.

#include <atomic>
#include <cstdlib>
#include <new>

namespace KstTest {

inline std::atomic<bool>& allocationCounting()
{
    static std::atomic<bool> counting{false};
    return counting;
}

inline std::atomic<long>& allocationCount()
{
    static std::atomic<long> count{0};
    return count;
}

// Counts every allocation of the whole process from construction on.
class AllocationCounter
{
public:
    AllocationCounter()
    {
        allocationCount() = 0;
        allocationCounting() = true;
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    ~AllocationCounter() { allocationCounting() = false; }
    long count() const { return allocationCount(); }
};

inline void* countedAllocation(std::size_t size)
{
    if (allocationCounting())
        ++allocationCount();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace KstTest

void* operator new(std::size_t size)
{
    return KstTest::countedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return KstTest::countedAllocation(size);
}
// The replacement pairs allocate with malloc and free with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

#pragma once

// Replaces the global operator new and delete so a benchmark can count heap
// allocations. Replacement functions cannot be inline: include this header in
// exactly one source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchAllocations {

inline std::atomic<long> count{0};

} // namespace BenchAllocations

// The replacement pair allocates with malloc and frees with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void* operator new(std::size_t size)
{
    BenchAllocations::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

/*
 * Records failed checks for the whole process and hands each one to a replaceable handler. One
 * mutex guards the last failure and the count together, while the handler is a separate atomic.
 */
#include "laws/AssertionHook.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Kst {

namespace {

void defaultHandler(const AssertionFailure& failure)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", failure.expression.c_str(), failure.file.c_str(),
                 failure.line);
}

struct AssertionState
{
    std::mutex mutex;
    AssertionFailure last;
    unsigned count = 0;
    std::atomic<AssertionHandler> handler{&defaultHandler};
};

AssertionState& state()
{
    // Never deleted, so a check failing during static destruction still finds it.
    static AssertionState* const s = new AssertionState();
    return *s;
}

} // namespace

void assertionFailed(const char* expression, const char* file, int line)
{
    AssertionFailure failure;
    // Building a std::string from a null pointer is undefined.
    failure.expression = expression ? expression : "";
    failure.file = file ? file : "";
    failure.line = line;
    AssertionState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.last = failure;
        ++s.count;
    }
    // Called after the lock is released, so a handler may query or reset the record without
    // deadlocking.
    s.handler.load()(failure);
}

AssertionHandler setAssertionHandler(AssertionHandler handler)
{
    // Null is never stored, so the call above needs no test.
    return state().handler.exchange(handler ? handler : &defaultHandler);
}

AssertionFailure lastAssertionFailure()
{
    AssertionState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.last;
}

unsigned assertionFailureCount()
{
    AssertionState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.count;
}

void resetAssertionFailures()
{
    AssertionState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.last = AssertionFailure();
    s.count = 0;
}

} // namespace Kst

#pragma once

#include <string>

namespace Kst {

// A failed debug check: what was tested and where.
struct AssertionFailure
{
    std::string expression;
    std::string file;
    int line = 0;
};

using AssertionHandler = void (*)(const AssertionFailure&);

// Records the failure, passes it to the installed handler (by default a line
// on standard error) and returns, so the caller can take its fallback.
void assertionFailed(const char* expression, const char* file, int line);

// Installs a handler and returns the previous one; null restores the default.
AssertionHandler setAssertionHandler(AssertionHandler handler);

// The most recent failure and the number of failures since the last reset.
AssertionFailure lastAssertionFailure();
unsigned assertionFailureCount();
void resetAssertionFailures();

} // namespace Kst

#define KST_ASSERT(condition)                                                                                          \
    ((condition) ? static_cast<void>(0) : ::Kst::assertionFailed(#condition, __FILE__, __LINE__))

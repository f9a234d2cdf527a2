#pragma once

namespace Kst {

// Gives the heap's free pages back to the system (where the C library can), so that
// what a burst of large allocations left behind does not stay resident once freed.
void returnFreeMemory();

} // namespace Kst

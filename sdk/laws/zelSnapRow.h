#pragma once

#include <vector>

namespace Kst {

// One range of a Zel snap table: its upper end and the step inside it, both
// in snap-display numbers. A split row serves no range; values below it go to
// the range below, the others to the range above.
struct zelSnapRow
{
    double limit;
    double step;
    bool split;
};

using zelSnapTable = std::vector<zelSnapRow>;

// Shared by every snapping validator that works with a step alone.
extern const zelSnapTable zelEmptySnapTable;

} // namespace Kst

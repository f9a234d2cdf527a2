#pragma once

namespace Kst {

// The running numbers a member hands to its children while it expands:
// groups add their start and step values, definitions add their own ids.
struct MemberIds
{
    int svIdBase = 0;
    int daIdBase = 0;
    int indexX = 0;
    int indexY = 0;
};

} // namespace Kst

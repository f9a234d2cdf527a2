#pragma once

#include "console/ObjectPathElement.h"

namespace Kst {

// A virtual device of a path: the object with id 0 of its subtree.
class VDPathElement : public ObjectPathElement
{
public:
    void pushCopy(ConsolePathStack& target) const override;
};

} // namespace Kst

#pragma once

namespace Kst {

// Runs at the start of every operation of a device access object; a
// subclass may observe or police the calls. The base does nothing.
class OxaInterfaceDebugAssertion
{
public:
    virtual ~OxaInterfaceDebugAssertion();
    virtual void check();
};

} // namespace Kst

#pragma once

#include "platform/OxaSocket.h"

namespace Kst {

// A socket that can be closed from any thread; closing makes a blocked read or write
// fail.
class BoostSocketBase : public OxaSocket
{
public:
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace Kst

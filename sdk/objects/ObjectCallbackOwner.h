#pragma once

namespace Kst {

class ObjectCallback;

// Whoever owns callbacks that outlive their object (a console, the
// configuration object) hears here when that object goes away.
class ObjectCallbackOwner
{
public:
    virtual ~ObjectCallbackOwner();

    // Called after the callback has left its object; the owner usually
    // destroys the callback and forgets it.
    virtual void releaseCallback(ObjectCallback* callback) = 0;
};

} // namespace Kst

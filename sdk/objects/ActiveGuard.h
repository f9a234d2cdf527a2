#pragma once

namespace Kst {

class OxaObject;

// Sets an object's active flag (and its subtree's) for a scope. At the end,
// also when an exception passes, the object gets back the flag it had, so
// guards nest and never activate an object that was inactive before.
class ActiveGuard
{
public:
    ActiveGuard(OxaObject& object, bool active);
    ActiveGuard(const ActiveGuard&) = delete;
    ActiveGuard& operator=(const ActiveGuard&) = delete;
    ~ActiveGuard();

private:
    OxaObject& m_object;
    bool m_previous;
};

} // namespace Kst

#pragma once

namespace Kst {
class OxaObject;
} // namespace Kst

// Sets an object's recalling flag for the scope and clears it again on every
// way out.
class RecallingScope
{
public:
    explicit RecallingScope(Kst::OxaObject& object);
    ~RecallingScope();
    RecallingScope(const RecallingScope&) = delete;
    RecallingScope& operator=(const RecallingScope&) = delete;

private:
    Kst::OxaObject& m_object;
};

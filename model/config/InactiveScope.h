#pragma once

namespace Kst {
class OxaObject;
} // namespace Kst

// Makes an object (with all its children) inactive for the scope and gives
// it its former active flag back on every way out.
class InactiveScope
{
public:
    explicit InactiveScope(Kst::OxaObject& object);
    ~InactiveScope();
    InactiveScope(const InactiveScope&) = delete;
    InactiveScope& operator=(const InactiveScope&) = delete;

private:
    Kst::OxaObject& m_object;
    bool m_active;
};

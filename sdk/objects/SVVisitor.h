#pragma once

namespace Kst {

class SVBase;

// Receives every SV of an object tree, one at a time (OxaObject::visitSvs).
class SVVisitor
{
public:
    virtual ~SVVisitor();
    virtual void visit(SVBase* sv) = 0;
};

} // namespace Kst

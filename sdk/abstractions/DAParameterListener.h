#pragma once

namespace Kst {

class DAParameterBase;
class DAParameterIndex;

// Told of every write of an element of a parameter it listens to; it reads
// the value itself. Never deleted through this interface.
class DAParameterListener
{
public:
    virtual void parameterChanged(DAParameterBase* parameter, const DAParameterIndex& index, bool changed) = 0;

protected:
    ~DAParameterListener() = default;
};

} // namespace Kst

#pragma once

#include "definitions/StructureMember.h"

namespace Kst {

// A member that creates something countable in an object; numbered in
// document order before every population.
class DefinitionBase : public StructureMember
{
public:
    DefinitionBase();
    ~DefinitionBase() override;

    void assignIndex(OxaObject* owner, int& counter) override;
    StructureMember* findByIndex(int index) override;
    virtual int getIndex() const;

protected:
    // The object last numbered for; null before the first numbering.
    OxaObject* owner() const { return m_owner; }
    void writeIndex(OxaStream& stream) const;
    void readIndex(OxaStream& stream);

private:
    OxaObject* m_owner = nullptr;
    int m_index = 0;
};

} // namespace Kst

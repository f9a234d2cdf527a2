#pragma once

#include "definitions/StructureMember.h"

namespace Kst {

// A processing object nested in a class: created as a child of the object
// being populated once the members inside it have been expanded.
class OxaObjectDefinition : public StructureMember
{
public:
    OxaObjectDefinition();
    OxaObjectDefinition(UWord classId, const OxaString& name);
    ~OxaObjectDefinition() override;

    UWord getClassId() const { return m_classId; }
    const OxaString& getName() const { return m_name; }

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

private:
    UWord m_classId = 0;
    OxaString m_name;
};

} // namespace Kst

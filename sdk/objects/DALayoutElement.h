#pragma once

#include "abstractions/DAParameterIndex.h"
#include "values/OxaString.h"

#include <memory>

namespace Kst {

class StructureMember;

// One element of a layout: a port of the object or a parameter of one of
// its DAs, with its own copy of the member that describes it.
class DALayoutElement
{
public:
    DALayoutElement(const OxaString& name, const StructureMember& member, const DAParameterIndex& index);
    DALayoutElement(const DALayoutElement& other);
    DALayoutElement& operator=(const DALayoutElement& other);
    virtual ~DALayoutElement();

    // The member's type code.
    virtual int getType() const;

    const OxaString& getName() const { return m_name; }
    StructureMember* getMember() const { return m_member.get(); }
    const DAParameterIndex& getIndex() const { return m_index; }

private:
    OxaString m_name;
    std::unique_ptr<StructureMember> m_member;
    DAParameterIndex m_index;
};

} // namespace Kst

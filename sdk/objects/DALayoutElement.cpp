/*
 * Keeps each element independent of the member it came from by writing that member to a memory
 * stream and reading a new one back. DALayout later casts the copy to its concrete definition, so
 * the round trip has to preserve the kind.
 */
#include "objects/DALayoutElement.h"

#include "definitions/StructureMember.h"
#include "definitions/StructureMemberStream.h"
#include "values/OxaMemoryStream.h"

namespace Kst {

namespace {

// A copy that shares nothing with the original.
std::unique_ptr<StructureMember> copyMember(const StructureMember& member)
{
    OxaMemoryStream stream(100);
    writeStructureMember(stream, member);
    return readStructureMember(stream);
}

} // namespace

DALayoutElement::DALayoutElement(const OxaString& name, const StructureMember& member, const DAParameterIndex& index)
    : m_name(name)
    , m_member(copyMember(member))
    , m_index(index)
{
}

DALayoutElement::DALayoutElement(const DALayoutElement& other)
    : m_name(other.m_name)
    , m_member(copyMember(*other.m_member))
    , m_index(other.m_index)
{
}

DALayoutElement& DALayoutElement::operator=(const DALayoutElement& other)
{
    if (this != &other) {
        // Copied first: if this throws, the element still has its old name, member and index.
        m_member = copyMember(*other.m_member);
        m_name = other.m_name;
        m_index = other.m_index;
    }
    return *this;
}

// Defined here because the header only forward-declares StructureMember, and unique_ptr needs the
// full type to delete it.
DALayoutElement::~DALayoutElement() = default;

int DALayoutElement::getType() const
{
    return m_member->getType();
}

} // namespace Kst

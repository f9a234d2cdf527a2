/*
 * Numbers definitions through a counter shared across the member tree and finds them again by that
 * number.
 */
#include "definitions/DefinitionBase.h"

#include "values/OxaStream.h"

namespace Kst {

DefinitionBase::DefinitionBase() = default;

DefinitionBase::~DefinitionBase() = default;

void DefinitionBase::assignIndex(OxaObject* owner, int& counter)
{
    m_owner = owner;
    // With the counter at 4, this definition takes 4 and the base class continues from 5.
    m_index = counter++;
    StructureMember::assignIndex(owner, counter);
}

StructureMember* DefinitionBase::findByIndex(int index)
{
    // Checks its own number before handing the search to the base class.
    if (m_index == index)
        return this;
    return StructureMember::findByIndex(index);
}

int DefinitionBase::getIndex() const
{
    return m_index;
}

void DefinitionBase::writeIndex(OxaStream& stream) const
{
    stream.writeULong(static_cast<ULong>(m_index));
}

void DefinitionBase::readIndex(OxaStream& stream)
{
    m_index = static_cast<int>(stream.readULong());
}

} // namespace Kst

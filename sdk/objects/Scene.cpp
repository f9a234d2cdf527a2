/*
 * Collects SV values that pass a flag filter into the map the class derives from, and streams them
 * with the scene's name and number. The masks must be set before addSv, since they are applied as
 * each SV arrives and do not touch entries already held.
 */
#include "objects/Scene.h"

#include "addresses/InternalAddress.h"
#include "statevars/SVBase.h"
#include "values/OxaStream.h"

namespace Kst {

Scene::Scene(const OxaString& name, UWord number)
    : m_name(name)
    , m_number(number)
{
}

Scene::~Scene()
{
    clear();
}

void Scene::setFlagMasks(ULong required, ULong excluded)
{
    m_requiredFlags = required;
    m_excludedFlags = excluded;
}

bool Scene::passes(SVBase* sv) const
{
    const ULong flags = sv->getFlags();
    // All required bits and no excluded bit must be present: with required 6 and excluded 8, flags
    // 7 pass, 2 lack a bit and 14 are refused.
    return (flags & m_requiredFlags) == m_requiredFlags && (flags & m_excludedFlags) == 0;
}

void Scene::addSv(SVBase* sv)
{
    if (passes(sv))
        (*this)[sv->getAddress()] = sv->getOxaValue(InternalAddress(), true);
}

void Scene::write(OxaStream& stream) const
{
    stream.writeString(m_name);
    stream.writeUWord(m_number);
    // The count goes ahead of the entries because read has no other mark for where they end.
    stream.writeULong(static_cast<ULong>(size()));
    for (const value_type& entry : *this) {
        stream << entry.first;
        entry.second.write(stream);
    }
}

void Scene::read(OxaStream& stream)
{
    clear();
    stream.readString(m_name);
    m_number = stream.readUWord();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        LocalSVAddress address;
        stream >> address;
        OxaValue value;
        value.read(stream);
        (*this)[address] = value;
    }
}

} // namespace Kst

/*
 * Maps numeric ids to owned laws and names to ids, so a lookup by name goes from name to id and
 * then from id to law. The pointers handed out are borrowed and dangle once the law is replaced or
 * the maps are cleared. Nothing here locks, so a lookup must not overlap with a registration or a
 * clear.
 */
#include "laws/ControlLawRegistry.h"

#include "base/Exceptions.h"
#include "laws/ControlLawBase.h"

namespace Kst {

// Never destroyed: the maps outlive every user, and the laws they hold stay
// reachable until clearControlLaws.
ControlLawRegistry::TypeMap& ControlLawRegistry::byType()
{
    static TypeMap* map = new TypeMap();
    return *map;
}

ControlLawRegistry::NameMap& ControlLawRegistry::byName()
{
    static NameMap* map = new NameMap();
    return *map;
}

void setControlLaw(UWord id, std::unique_ptr<ControlLawBase> law)
{
    // Names that already lead to this id reach the new law from here on.
    ControlLawRegistry::byType()[id] = std::move(law);
}

void registerControlLaw(UWord id, std::unique_ptr<ControlLawBase> law, const OxaString& name)
{
    setControlLaw(id, std::move(law));
    // A name registered again under another id leads to the later id; the earlier id keeps its
    // law.
    ControlLawRegistry::byName()[name] = id;
}

ControlLawBase* getControlLaw(UWord id)
{
    const ControlLawRegistry::TypeMap& laws = ControlLawRegistry::byType();
    auto found = laws.find(id);
    if (found == laws.end())
        throw BadSVTypeException(id);
    // Null comes back if a null law was stored under the id.
    return found->second.get();
}

UWord getControlLawID(const OxaString& name)
{
    const ControlLawRegistry::NameMap& names = ControlLawRegistry::byName();
    auto found = names.find(name);
    if (found == names.end())
        throw BadSVTypeException(name);
    return found->second;
}

ControlLawBase* getControlLawByName(const OxaString& name)
{
    return getControlLaw(getControlLawID(name));
}

bool hasControlLaw(UWord id)
{
    const ControlLawRegistry::TypeMap& laws = ControlLawRegistry::byType();
    return laws.find(id) != laws.end();
}

bool hasControlLaw(const OxaString& name)
{
    const ControlLawRegistry::NameMap& names = ControlLawRegistry::byName();
    return names.find(name) != names.end();
}

void clearControlLaws()
{
    // The map objects themselves survive, so laws can be registered again afterwards.
    ControlLawRegistry::byType().clear();
    ControlLawRegistry::byName().clear();
}

} // namespace Kst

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

bool setControlLaw(UWord id, ControlLawBase* law)
{
    ControlLawRegistry::TypeMap& laws = ControlLawRegistry::byType();
    auto held = laws.find(id);
    if (held != laws.end() && held->second == law)
        return true;
    if (law) {
        for (const auto& entry : laws) {
            if (entry.second == law)
                return false;
        }
    }
    if (held != laws.end()) {
        delete held->second;
        held->second = law;
    } else {
        laws.emplace(id, law);
    }
    return true;
}

bool registerControlLaw(UWord id, ControlLawBase* law, const OxaString& name)
{
    if (!setControlLaw(id, law))
        return false;
    ControlLawRegistry::byName()[name] = id;
    return true;
}

ControlLawBase* getControlLaw(UWord id)
{
    const ControlLawRegistry::TypeMap& laws = ControlLawRegistry::byType();
    auto found = laws.find(id);
    if (found == laws.end())
        throw BadSVTypeException(id);
    return found->second;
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
    ControlLawRegistry::TypeMap& laws = ControlLawRegistry::byType();
    for (auto& entry : laws) {
        delete entry.second;
        entry.second = nullptr;
    }
    laws.clear();
    ControlLawRegistry::byName().clear();
}

} // namespace Kst

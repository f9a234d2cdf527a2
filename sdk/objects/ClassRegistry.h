#pragma once

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

// The class tables one kind of factory keeps: creators, registered class
// structures and class names, all by class id. Each creator type gets tables
// of its own. They are made once and never destroyed: creators held in other
// statics leave them at exit, in whatever order the exit takes.
template <class Creator>
class ClassRegistry
{
public:
    typedef std::map<UWord, Creator*> CreatorMap;
    typedef std::map<UWord, std::unique_ptr<OxaObjectStructure>> StructureMap;
    typedef std::map<OxaString, UWord> ClassNameMap;

    static CreatorMap& creators()
    {
        static CreatorMap* map = new CreatorMap();
        return *map;
    }

    static StructureMap& structures()
    {
        static StructureMap* map = new StructureMap();
        return *map;
    }

    static ClassNameMap& classNames()
    {
        static ClassNameMap* map = new ClassNameMap();
        return *map;
    }

    // Classes without a registered structure are built from this one.
    static const OxaObjectStructure& defaultStructure()
    {
        static const OxaObjectStructure* structure = new OxaObjectStructure();
        return *structure;
    }

    // The creator entry: null with found false when there is none; an entry
    // without creator throws.
    static Creator* findCreator(UWord classId, bool& found)
    {
        const typename CreatorMap::const_iterator entry = creators().find(classId);
        found = entry != creators().end();
        if (found && !entry->second)
            throw BadProcessingObjectTypeException(classId);
        return found ? entry->second : nullptr;
    }

    // A destroyed creator must not stay reachable.
    static void forget(const Creator* creator)
    {
        CreatorMap& map = creators();
        for (typename CreatorMap::iterator it = map.begin(); it != map.end();) {
            if (it->second == creator)
                it = map.erase(it);
            else
                ++it;
        }
    }

    static void registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure)
    {
        unregisterStructure(classId);
        structures()[classId] = structure.clone();
        classNames()[className] = classId;
    }

    static void unregisterStructure(UWord classId)
    {
        structures().erase(classId);
        for (typename ClassNameMap::iterator it = classNames().begin(); it != classNames().end(); ++it) {
            if (it->second == classId) {
                classNames().erase(it);
                break;
            }
        }
    }

    static const OxaObjectStructure* getStructure(UWord classId)
    {
        const typename StructureMap::const_iterator found = structures().find(classId);
        return found == structures().end() ? nullptr : found->second.get();
    }

    static UWord classIdFromName(const OxaString& className)
    {
        const typename ClassNameMap::const_iterator found = classNames().find(className);
        if (found == classNames().end())
            throw BadProcessingObjectTypeException(className);
        return found->second;
    }

    // The first name, in name order, registered for the class id; empty when none.
    static OxaString classNameFromId(UWord classId)
    {
        for (const typename ClassNameMap::value_type& entry : classNames()) {
            if (entry.second == classId)
                return entry.first;
        }
        return OxaString();
    }

    static void clearStructures() { structures().clear(); }
};

} // namespace Kst

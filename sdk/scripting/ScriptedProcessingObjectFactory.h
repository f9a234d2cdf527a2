#pragma once

#include "objects/OxaObjectFactory.h"

#include <map>
#include <memory>

namespace Kst {

class ObjectScript;

// Creates the objects of every class whose behaviour is given as Lua code,
// and owns the compiled script of each such class.
class ScriptedProcessingObjectFactory : public OxaObjectFactory
{
public:
    typedef std::map<UWord, std::unique_ptr<ObjectScript>> ScriptMap;

    static ScriptedProcessingObjectFactory& getInstance();

    ~ScriptedProcessingObjectFactory() override;

    // BadProcessingObjectTypeException (class id) for a class without script.
    std::unique_ptr<OxaObject> create(ULong objectId, UWord classId, const OxaString& name,
                                      const OxaObjectStructure* structure) override;
    std::unique_ptr<OxaObject> createEmpty(UWord classId) override;
    std::unique_ptr<OxaObjectStructure> newStructure() override;

    // Does nothing when both codes are empty.
    void addClass(UWord classId, const OxaString& initCode, const OxaString& onSvChangeCode);
    // Takes the class id over from any creator registered before.
    void addClassScript(UWord classId, const OxaString& text);
    void removeClass(UWord classId);

    // Null when the class has no script.
    ObjectScript* getClassScript(UWord classId) const;

protected:
    ScriptedProcessingObjectFactory();

    // Only for script files the program itself chooses: never for a path
    // that came from outside.
    void addClassFromFile(UWord classId, const OxaString& path);

private:
    ScriptMap m_scripts;
};

} // namespace Kst

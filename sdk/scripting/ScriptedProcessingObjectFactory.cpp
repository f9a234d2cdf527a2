/*
 * Keeps one compiled ObjectScript per class id and builds scripted objects around it. Handler
 * code, whole scripts and script files all end in addClassScript, which enters this factory in the
 * creator registry and compiles the text. A class must be added before create or createEmpty is
 * called for it, since both look the script up and throw when there is none. The objects get a
 * plain pointer while the map keeps ownership.
 */
#include "scripting/ScriptedProcessingObjectFactory.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "scripting/ObjectScript.h"
#include "scripting/ScriptManager.h"
#include "scripting/ScriptedProcessingObject.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

namespace Kst {

ScriptedProcessingObjectFactory& ScriptedProcessingObjectFactory::getInstance()
{
    // The creator registry must not delete the process-wide instance.
    static ScriptedProcessingObjectFactory* instance = new ScriptedProcessingObjectFactory();
    return *instance;
}

ScriptedProcessingObjectFactory::ScriptedProcessingObjectFactory() = default;

ScriptedProcessingObjectFactory::~ScriptedProcessingObjectFactory() = default;

std::unique_ptr<OxaObject> ScriptedProcessingObjectFactory::create(ULong objectId, UWord classId, const OxaString& name,
                                                                   const OxaObjectStructure* structure)
{
    ObjectScript* script = getClassScript(classId);
    if (!script)
        throw BadProcessingObjectTypeException(classId);
    return std::make_unique<ScriptedProcessingObject>(objectId, classId, name, structure, script);
}

std::unique_ptr<OxaObject> ScriptedProcessingObjectFactory::createEmpty(UWord classId)
{
    ObjectScript* script = getClassScript(classId);
    if (!script)
        throw BadProcessingObjectTypeException(classId);
    return std::make_unique<ScriptedProcessingObject>(classId, script);
}

std::unique_ptr<OxaObjectStructure> ScriptedProcessingObjectFactory::newStructure()
{
    return std::make_unique<OxaObjectStructure>();
}

void ScriptedProcessingObjectFactory::addClass(UWord classId, const OxaString& initCode,
                                               const OxaString& onSvChangeCode)
{
    if (initCode.empty() && onSvChangeCode.empty())
        return;
    const std::string id = std::to_string(classId);
    // Each code becomes the right side of a Lua assignment, so it has to be an expression such as
    // a function. For class 300 with only init code F the text is QRT.AddObjectClass(300), a line
    // break, then QRT.ObjectClasses[300].init = F.
    OxaString text = "QRT.AddObjectClass(" + id + ")\r\n";
    if (!initCode.empty())
        text += "QRT.ObjectClasses[" + id + "].init = " + initCode;
    if (!onSvChangeCode.empty())
        text += "QRT.ObjectClasses[" + id + "].onSvChange = " + onSvChangeCode;
    addClassScript(classId, text);
}

void ScriptedProcessingObjectFactory::addClassScript(UWord classId, const OxaString& text)
{
    creators()[classId] = this;
    auto found = m_scripts.find(classId);
    if (found != m_scripts.end()) {
        // Recompiles in place instead of replacing the ObjectScript, because existing objects of
        // the class hold its address.
        found->second->compile(text);
        return;
    }
    auto script = std::make_unique<ObjectScript>(classId, ScriptManager::getInstance().getVirtualMachine());
    ObjectScript* entered = script.get();
    m_scripts[classId] = std::move(script);
    entered->compile(text);
}

void ScriptedProcessingObjectFactory::addClassFromFile(UWord classId, const OxaString& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened is only reported on standard output; the caller gets no error,
    // and a script entered earlier for the class stays as it was.
    if (!file) {
        std::cout << "Unable to open file " << path << std::endl;
        return;
    }
    const OxaString text{std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
    // An empty file defines no handler.
    if (text.empty())
        return;
    addClassScript(classId, text);
}

void ScriptedProcessingObjectFactory::removeClass(UWord classId)
{
    auto creator = creators().find(classId);
    // Another factory may have taken the id over since, and its entry must stay. The script goes
    // in either case, so objects of the class must be gone by then.
    if (creator != creators().end() && creator->second == this)
        creators().erase(creator);
    m_scripts.erase(classId);
}

ObjectScript* ScriptedProcessingObjectFactory::getClassScript(UWord classId) const
{
    auto found = m_scripts.find(classId);
    return found == m_scripts.end() ? nullptr : found->second.get();
}

} // namespace Kst

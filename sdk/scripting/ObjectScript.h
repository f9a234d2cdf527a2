#pragma once

#include "scripting/CLuaScript.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class OxaObject;
class SVBase;

// The Lua side of one scripted processing-object class: compiles the class
// table's code and calls its handlers for the objects of the class.
class ObjectScript : public CLuaScript
{
public:
    ObjectScript(UWord classId, CLuaVirtualMachine& vm);
    ~ObjectScript() override;

    // A compile or run error is silent: the handler flags stay as they were.
    void compile(const OxaString& code);
    bool callInit(OxaObject* object);
    void callOnSvChange(OxaObject* object, UWord svId, SVBase* sv);
    bool callValidateSvChange(OxaObject* object, UWord svId, SVBase* sv);
    void getObjectFunctions();

    UWord getClassId() const { return m_classId; }
    double getValidatedValue() const { return m_validatedValue; }
    bool hasInit() const { return m_hasInit; }
    bool hasOnSvChange() const { return m_hasOnSvChange; }
    bool hasValidateSvChange() const { return m_hasValidateSvChange; }
    bool hasOnParameterChange() const { return m_hasOnParameterChange; }

protected:
    void vHandleReturns(CLuaVirtualMachine& vm, const char* functionName) override;

private:
    void addObjectHandle(OxaObject* object);

    UWord m_classId;
    double m_validatedValue = 0.0;
    bool m_hasInit = false;
    bool m_hasOnSvChange = false;
    bool m_hasValidateSvChange = false;
    bool m_hasOnParameterChange = false;
};

} // namespace Kst

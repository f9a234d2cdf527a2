#pragma once

#include "definitions/MemberIds.h"
#include "definitions/ScriptVariableContext.h"
#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"

#include <memory>
#include <vector>

namespace Kst {

class DAParameterIndex;
class MemberInfo;
class OxaObject;
class OxaObjectStructure;
class OxaStream;

// One node of a class's definition tree. Owns its children; expands into an
// object through the creation operations of the structure being populated.
class StructureMember : public ScriptVariableContext
{
public:
    StructureMember();
    StructureMember(const StructureMember&) = delete;
    StructureMember& operator=(const StructureMember&) = delete;
    ~StructureMember() override;

    // Names are looked up from the member up through its parents.
    ScriptVariableContext* getParentContext() override;

    // True when this member or one below it creates the SV with that id
    // (relative to this member); fills in the naming levels on the way.
    virtual bool getMemberInfo(UWord svId, MemberInfo& info);
    // True when the instance name resolves to an SV id below this member.
    virtual bool getIdFromName(const OxaString& name, int& id);
    virtual void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate);
    virtual void assignIndex(OxaObject* owner, int& counter);
    virtual int getType() const = 0;
    virtual StructureMember* findByIndex(int index);
    virtual OxaString describe(const OxaString& text, const DAParameterIndex& index) const;
    // True when an enclosing group is of that kind.
    virtual bool isInGroupOfKind(int kind) const;
    virtual void write(OxaStream& stream) const = 0;
    virtual void read(OxaStream& stream) = 0;

    void addChild(std::unique_ptr<StructureMember> member);
    const std::vector<StructureMember*>& getChildren() const { return m_children; }
    StructureMember* getParent() const { return m_parent; }

    void setCondition(const OxaString& condition) { m_condition = condition; }
    const OxaString& getCondition() const { return m_condition; }
    void setLocation(const OxaString& location) { m_location = location; }
    OxaString getLocation() const { return m_location; }

    void setVariable(const OxaString& name, const OxaValue& value) { m_variables[name] = value; }
    void setVariables(const PropertyMap& variables) { m_variables = variables; }
    PropertyMap getVariables() const { return m_variables; }
    const PropertyMap& variables() const { return m_variables; }
    OxaValue findVariable(const OxaString& name, const OxaValue& fallback) const;

    // Evaluates the condition when asked to, else answers the stored result.
    bool isConditionTrue(bool evaluate);

    // The common head of every member's stream form.
    void writeBase(OxaStream& stream) const;
    void readBase(OxaStream& stream);

protected:
    // Expands every child in order; a child's failure gets its location
    // appended. Children of a kind the structure leaves out are skipped.
    void instantiateChildren(OxaObjectStructure& structure, const MemberIds& ids, MemberInfo& info);

    // Numeric expression with this member as context. A failing expression
    // gives the fallback and is reported once per member.
    double evaluateNumber(const OxaString& expression, double fallback);
    // Text expression; true and result set when it gave a usable value,
    // otherwise false (reported once per member) with result untouched.
    bool evaluateText(const OxaString& expression, OxaString& result);
    // One line on standard output with the member's location, once per member.
    void reportScriptFailure(const OxaString& expression);

private:
    PropertyMap m_variables;
    StructureMember* m_parent = nullptr;
    // The children in order; m_ownedChildren holds them.
    std::vector<StructureMember*> m_children;
    std::vector<std::unique_ptr<StructureMember>> m_ownedChildren;
    OxaString m_condition;
    bool m_conditionResult = true;
    OxaString m_location;
    bool m_scriptFailureReported = false;
};

} // namespace Kst

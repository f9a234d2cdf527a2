/*
 * Gives the nodes of a definition tree their shared behaviour: holding children, evaluating script
 * expressions, expanding into an object structure and streaming the common part of a node.
 * Expansion goes from instantiateChildren into each child's instantiate, which does nothing here,
 * so a derived type has to override it to produce anything. Scripts run with the member itself as
 * context and reach enclosing members through the parent pointer that addChild sets, so a member
 * has to be attached before its expressions are evaluated.
 */
#include "definitions/StructureMember.h"

#include "base/Exceptions.h"
#include "definitions/MemberGroup.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/StructureMemberStream.h"
#include "scripting/ScriptManager.h"
#include "values/OxaStream.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace Kst {

StructureMember::StructureMember() = default;

StructureMember::~StructureMember() = default;

ScriptVariableContext* StructureMember::getParentContext()
{
    return m_parent;
}

bool StructureMember::getMemberInfo(UWord, MemberInfo&)
{
    return false;
}

bool StructureMember::getIdFromName(const OxaString&, int&)
{
    return false;
}

void StructureMember::instantiate(OxaObjectStructure&, MemberIds, MemberInfo&, bool)
{
}

// The counter is shared by reference, so numbering runs on depth-first from one child's subtree
// into the next. This base version takes no number for itself.
void StructureMember::assignIndex(OxaObject* owner, int& counter)
{
    for (StructureMember* child : m_children)
        child->assignIndex(owner, counter);
}

// Depth-first, first match wins. The base compares nothing itself, so only types that override
// this can be found.
StructureMember* StructureMember::findByIndex(int index)
{
    for (StructureMember* child : m_children) {
        if (StructureMember* found = child->findByIndex(index))
            return found;
    }
    return nullptr;
}

OxaString StructureMember::describe(const OxaString& text, const DAParameterIndex&) const
{
    return text;
}

// The walk starts at the parent, so a group does not count as being inside itself. The type test
// has to come first because the cast is unchecked.
bool StructureMember::isInGroupOfKind(int kind) const
{
    for (const StructureMember* member = m_parent; member; member = member->m_parent) {
        if (member->getType() == MemberType::Group && static_cast<const MemberGroup*>(member)->getKind() == kind)
            return true;
    }
    return false;
}

void StructureMember::addChild(std::unique_ptr<StructureMember> member)
{
    // The pointer is used at once, so it must not be null.
    member->m_parent = this;
    m_ownedChildren.push_back(std::move(member));
    // Both lists have to hold the same children in the same order. If the second push_back throws,
    // the pop destroys the child just taken over and leaves both as they were.
    try {
        m_children.push_back(m_ownedChildren.back().get());
    } catch (...) {
        m_ownedChildren.pop_back();
        throw;
    }
}

// Looks in this member's own variables only; parents are not searched.
OxaValue StructureMember::findVariable(const OxaString& name, const OxaValue& fallback) const
{
    const auto found = m_variables.find(name);
    return found == m_variables.end() ? fallback : found->second;
}

bool StructureMember::isConditionTrue(bool evaluate)
{
    if (evaluate) {
        m_conditionResult = true;
        // An empty condition is true, and so is one that fails to evaluate, because the fallback
        // is 1.0.
        if (!m_condition.empty())
            m_conditionResult = evaluateNumber(m_condition, 1.0) != 0.0;
    }
    return m_conditionResult;
}

void StructureMember::instantiateChildren(OxaObjectStructure& structure, const MemberIds& ids, MemberInfo& info)
{
    for (StructureMember* child : m_children) {
        if (structure.isMemberKindExcluded(child->getType()))
            continue;
        // The count is inside the try too, so a KstException from either call gets the child's
        // location. Rethrowing the same object lets each enclosing level add its own.
        try {
            OxaObjectStructure::countExpandedMember();
            child->instantiate(structure, ids, info, true);
        } catch (KstException& failure) {
            failure.addContext(child->getLocation());
            throw;
        }
    }
}

double StructureMember::evaluateNumber(const OxaString& expression, double fallback)
{
    // NaN as the script manager's fallback tells a failed expression apart
    // from one that yields the caller's fallback value.
    const double value =
        ScriptManager::getInstance().evaluateNumber(expression, this, std::numeric_limits<double>::quiet_NaN());
    // An expression that itself computes NaN also counts as failed.
    if (!std::isnan(value))
        return value;
    reportScriptFailure(expression);
    return fallback;
}

bool StructureMember::evaluateText(const OxaString& expression, OxaString& result)
{
    // A marker no expression yields shows that the result was left alone.
    static const OxaString untouched("\x01\x02untouched\x02\x01");
    OxaString text(untouched);
    ScriptManager::getInstance().evaluateText(expression, this, text);
    if (text == untouched) {
        reportScriptFailure(expression);
        return false;
    }
    result = text;
    return true;
}

void StructureMember::reportScriptFailure(const OxaString& expression)
{
    if (m_scriptFailureReported)
        return;
    m_scriptFailureReported = true;
    std::cout << "Expression failed: " << expression;
    if (!m_location.empty())
        std::cout << ' ' << m_location;
    std::cout << std::endl;
}

// Fields carry no tags, so readBase has to take them in exactly this order.
void StructureMember::writeBase(OxaStream& stream) const
{
    writePropertyMap(stream, m_variables);
    stream.writeString(m_condition);
    stream.writeString(m_location);
    stream.writeULong(static_cast<ULong>(m_children.size()));
    for (const StructureMember* child : m_children)
        writeStructureMember(stream, *child);
}

void StructureMember::readBase(OxaStream& stream)
{
    readPropertyMap(stream, m_variables);
    stream.readString(m_condition);
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 2)
        stream.readString(m_location);
    else
        m_location.clear();
    // The plain pointers go first, so the list never refers to destroyed children.
    m_children.clear();
    m_ownedChildren.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i)
        addChild(readStructureMember(stream));
}

} // namespace Kst

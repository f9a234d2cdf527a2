/*
 * Expands a state-variable definition into a structure and finds the control law that belongs to
 * it. Expansion turns the relative id and the leaf names into instance values, then brackets the
 * children between two createSv calls. The law lookup is separate: derived classes start it once
 * the law id is known, and a null result tells them to use their built-in law.
 */
#include "definitions/SVDefinitionBase.h"

#include "base/Exceptions.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "laws/ControlLawBase.h"
#include "laws/ControlLawRegistry.h"

#include <iostream>

namespace Kst {

SVDefinitionBase::SVDefinitionBase() = default;

SVDefinitionBase::SVDefinitionBase(UWord svId, UWord controlLawId, const OxaString& name, const OxaString& alias,
                                   ULong flags, UWord instanceFlags)
    : m_svId(svId)
    , m_controlLawId(controlLawId)
    , m_name(name)
    , m_alias(alias)
    , m_flags(flags)
    , m_instanceFlags(instanceFlags)
{
}

SVDefinitionBase::~SVDefinitionBase() = default;

void SVDefinitionBase::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    // The sum is formed as ULong and cut back to UWord: base 100 and relative id 5 give 105, while
    // a sum beyond the UWord range wraps.
    const UWord svId = static_cast<UWord>(static_cast<ULong>(ids.svIdBase) + m_svId);

    OxaString instanceName;
    info.setPrefix(MemberInfo::Leaf, m_name);
    info.composeName(instanceName);
    OxaString instanceAlias;
    info.setPrefix(MemberInfo::Leaf, m_alias);
    info.composeName(instanceAlias);
    // A definition without an alias yields an instance without one, whatever composeName has built
    // from the other levels.
    if (m_alias.empty())
        instanceAlias.clear();

    structure.createSv(true, svId, instanceName, instanceAlias, *this, info);
    // The children work on a copy, so their changes do not reach the info passed to the closing
    // call.
    MemberInfo childInfo(info);
    instantiateChildren(structure, ids, childInfo);
    structure.createSv(false, svId, instanceName, instanceAlias, *this, info);
}

int SVDefinitionBase::getType() const
{
    return MemberType::SVDefinition;
}

void SVDefinitionBase::resolveControlLaw(int valueType)
{
    // Cleared first, so that both early returns leave null and not a law from a previous id.
    m_controlLaw = nullptr;
    ControlLawBase* law = nullptr;
    try {
        law = Kst::getControlLaw(m_controlLawId);
    } catch (const BadSVTypeException&) {
        return;
    }
    if (law && law->getType() != valueType) {
        std::cout << "SV definition " << m_svId << " " << m_name << ": control law " << m_controlLawId
                  << " is of value type " << law->getType() << ", not " << valueType << "; the built-in law is used"
                  << std::endl;
        return;
    }
    m_controlLaw = law;
}

void SVDefinitionBase::setEnumList(const EnumList& texts)
{
    m_enumList = texts;
    // Set even for an empty list, which then still replaces the texts of the law.
    m_hasEnumList = true;
}

} // namespace Kst

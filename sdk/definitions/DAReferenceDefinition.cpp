/*
 * Registers an existing device abstraction under a further ID and name. The ID and own name come
 * from the base class helpers; the referenced name comes either from a script or from composing
 * the stored reference with the current group prefixes. After the structure has been asked to make
 * the link, the owner is checked for the ID, and a missing one is reported without stopping the
 * expansion.
 */
#include "definitions/DAReferenceDefinition.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObject.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaStream.h"

#include <sstream>

namespace Kst {

DAReferenceDefinition::DAReferenceDefinition() = default;

DAReferenceDefinition::DAReferenceDefinition(ULong id, ULong interfaceNumber, const OxaString& name,
                                             const OxaString& reference, bool referenceIsScript)
    : DeviceAbstractionDefinition(id, interfaceNumber, name)
    , m_reference(reference)
    , m_referenceIsScript(referenceIsScript)
{
}

DAReferenceDefinition::DAReferenceDefinition(ULong id, const OxaString& typeName, const OxaString& name,
                                             const OxaString& reference, bool referenceIsScript)
    : DeviceAbstractionDefinition(id, typeName, name)
    , m_reference(reference)
    , m_referenceIsScript(referenceIsScript)
{
}

DAReferenceDefinition::~DAReferenceDefinition() = default;

void DAReferenceDefinition::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    const ULong daId = instanceId(ids);
    const OxaString name = composeInstanceName(info);

    OxaString referencedName;
    if (m_referenceIsScript) {
        // The script's text is taken as the whole name; no group prefixes are added to it.
        evaluateText(m_reference, referencedName);
    } else {
        // Works on a copy because setPrefix replaces the leaf, and the caller's info should keep
        // the leaf composeInstanceName has just set.
        MemberInfo referenceInfo(info);
        referenceInfo.setPrefix(MemberInfo::Leaf, m_reference);
        referenceInfo.composeName(referencedName);
    }

    structure.referenceDA(daId, name, referencedName, *this);

    // A reference that finds nothing leaves the name unregistered; later
    // members fail on it far from here, so say where it came from.
    if (!structure.getOwner()->hasDA(daId)) {
        std::ostringstream text;
        // With name Drive and referencedName Axis1 this ends in: Drive -> "Axis1".
        text << "Device abstraction reference not resolved: " << name << " -> \"" << referencedName << "\"";
        if (!getLocation().empty())
            text << ' ' << getLocation();
        objectOutput(ObjectOutputHandler::XMLCategory, 0, text.str());
    }
}

int DAReferenceDefinition::getType() const
{
    return MemberType::DAReference;
}

void DAReferenceDefinition::write(OxaStream& stream) const
{
    // The base fields come first, and read follows the same order; swapping the two on one side
    // would shift every later field.
    DeviceAbstractionDefinition::write(stream);
    stream.writeString(m_reference);
    stream.writeUByte(m_referenceIsScript ? 1 : 0);
}

void DAReferenceDefinition::read(OxaStream& stream)
{
    DeviceAbstractionDefinition::read(stream);
    stream.readString(m_reference);
    m_referenceIsScript = stream.readUByte() != 0;
}

} // namespace Kst

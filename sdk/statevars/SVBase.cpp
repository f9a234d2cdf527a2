/*
 * Implements the part of a state variable that does not depend on its value type: flag tests,
 * instance flags, name and alias, limits taken from the control law, and the base stream record.
 * The owner, the control law, the class flags and attribute access by code come from pure virtual
 * methods that the code here calls. A change made through changeInstanceFlags() is stored, then
 * the limits are reapplied, then the owner is told. setEnabled() leaves out the re-limiting, and
 * read() leaves out both later steps.
 */
#include "statevars/SVBase.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLawBase.h"
#include "objects/OxaObject.h"
#include "values/OxaStream.h"

namespace Kst {

// Only stores the two words; the owner and the limits are reached through pure virtual methods,
// which cannot be called during construction.
SVBase::SVBase(UWord svId, UWord instanceFlags)
    : m_id(svId)
    , m_instanceFlags(instanceFlags)
{
}

SVBase::~SVBase() = default;

LocalSVAddress SVBase::getAddress()
{
    return LocalSVAddress(getOwner()->getAddress(), m_id);
}

OxaString SVBase::getName()
{
    // Without an instance name the answer is an empty text; the definition's name is not looked up
    // here.
    return m_name ? *m_name : OxaString();
}

OxaString SVBase::getAlias()
{
    return m_alias ? *m_alias : OxaString();
}

const OutValueBase& SVBase::getMinOutValue()
{
    return getControlLawBase()->getMinOutValue();
}

const OutValueBase& SVBase::getMaxOutValue()
{
    return getControlLawBase()->getMaxOutValue();
}

const std::vector<OxaValue>& SVBase::getLawValueList()
{
    return getControlLawBase()->getValueList();
}

bool SVBase::isSensor()
{
    return (getFlags() & FlagSensor) != 0;
}

bool SVBase::isInPreset()
{
    return (getFlags() & FlagInPreset) != 0;
}

bool SVBase::isInCurrent()
{
    return (getFlags() & FlagInCurrent) != 0;
}

bool SVBase::isEvent()
{
    return (getFlags() & FlagEvent) != 0;
}

bool SVBase::hasFlag20000()
{
    return (getFlags() & Flag20000) != 0;
}

bool SVBase::isEnabled()
{
    // Tests the instance's own flags, a separate word from the class flags of getFlags(): bit 0x1
    // means enabled here but is FlagDeveloper there.
    return (m_instanceFlags & InstanceEnabled) != 0;
}

bool SVBase::useMinOut()
{
    return (m_instanceFlags & InstanceUseMinOut) != 0;
}

bool SVBase::useMaxOut()
{
    return (m_instanceFlags & InstanceUseMaxOut) != 0;
}

void SVBase::setEnabled(bool enabled, const GlobalAddress& requester)
{
    // Repeating the present state ends here, so the owner is told of real changes only.
    if (enabled == isEnabled())
        return;
    if (enabled)
        m_instanceFlags = static_cast<UWord>(m_instanceFlags | InstanceEnabled);
    else
        m_instanceFlags = static_cast<UWord>(m_instanceFlags & ~InstanceEnabled);
    getOwner()->onSvAttributeChange(this, AttributeInstanceFlags, requester);
}

void SVBase::setName(const OxaString& name)
{
    m_name = std::make_unique<OxaString>(name);
}

void SVBase::setAlias(const OxaString& alias)
{
    if (alias.empty())
        m_alias.reset();
    else
        m_alias = std::make_unique<OxaString>(alias);
}

void SVBase::setNameAndAlias(const OxaString& name, const OxaString& alias)
{
    setName(name);
    setAlias(alias);
}

void SVBase::setInstanceFlags(UWord bits, const GlobalAddress& requester)
{
    // The bits are added to those already set: flags 0x1 with bits 0x6 become 0x7, with one
    // notification for both.
    changeInstanceFlags(static_cast<UWord>(m_instanceFlags | bits), requester);
}

void SVBase::clearInstanceFlags(UWord bits, const GlobalAddress& requester)
{
    // Bits outside the mask survive: 0x7 with bits 0x2 cleared becomes 0x5.
    changeInstanceFlags(static_cast<UWord>(m_instanceFlags & ~bits), requester);
}

void SVBase::changeInstanceFlags(UWord flags, const GlobalAddress& requester)
{
    if (flags == m_instanceFlags)
        return;
    // Stored first, so that code asking useMinOut() or useMaxOut() during the re-limiting or the
    // notification gets the new state.
    m_instanceFlags = flags;
    // Observers of the notification see the value already re-limited.
    reapplyLimits(InternalAddress());
    getOwner()->onSvAttributeChange(this, AttributeInstanceFlags, requester);
}

void SVBase::readSensor()
{
    getOwner()->readSensor(this);
}

void SVBase::write(OxaStream& stream)
{
    // The leading byte tells read() whether a text follows, which keeps an absent name distinct
    // from an empty one. Field order and widths here must match read().
    stream.writeUByte(m_name ? 1 : 0);
    if (m_name)
        stream.writeString(*m_name);
    stream.writeUByte(m_alias ? 1 : 0);
    if (m_alias)
        stream.writeString(*m_alias);
    stream.writeUWord(m_instanceFlags);
    stream.writeULong(m_channelIndex);
    stream.writeULong(m_bandIndex);
    stream.writeULong(m_slotIndex);
    stream.writeULong(m_numberIndex);
}

void SVBase::read(OxaStream& stream)
{
    if (stream.readUByte() != 0) {
        OxaString name;
        stream.readString(name);
        setName(name);
    }
    if (stream.readUByte() != 0) {
        OxaString alias;
        stream.readString(alias);
        setAlias(alias);
    }
    // Assigned directly, so loading a record neither reapplies limits nor notifies the owner.
    m_instanceFlags = stream.readUWord();
    // When property 0 is below 2 the record is taken to end after the flags: the four indexes keep
    // their values and nothing more is consumed.
    if (stream.getProperty(0) >= 2) {
        m_channelIndex = stream.readULong();
        m_bandIndex = stream.readULong();
        m_slotIndex = stream.readULong();
        m_numberIndex = stream.readULong();
    }
}

namespace {

// Codes of the SV attributes that have names, in the order names are tried.
struct SvAttributeName
{
    const char* name;
    UWord code;
};
// These codes are passed straight to getAttribute() and setAttribute(), so they must agree with
// the typed class; 10 equals AttributeInstanceFlags.
const SvAttributeName svAttributeNames[] = {
    {"Min", 2}, {"Max", 3}, {"Instance_Name", 1}, {"Flags", 5}, {"Default", 6}, {"Instance_Flags", 10},
};

UWord svAttributeCode(const OxaString& name)
{
    for (const SvAttributeName& entry : svAttributeNames) {
        if (name == entry.name)
            return entry.code;
    }
    throw BadAttributeException(name);
}

} // namespace

OxaValue SVBase::getAttributeByName(const OxaString& name)
{
    return getAttribute(svAttributeCode(name));
}

void SVBase::setAttributeByName(const OxaString& name, const OxaValue& value, const GlobalAddress& requester)
{
    // Looked up first, so an unknown name throws before anything has changed.
    const UWord code = svAttributeCode(name);
    setAttribute(code, value, requester);
    // Reached only once setAttribute() has returned, so if that throws the value stays as it was.
    // readAttribute() has no such second step.
    if (code == 6)
        setOxaValue(value, requester, true);
}

void SVBase::writeAttribute(OxaStream& stream, UWord code)
{
    getAttribute(code).write(stream);
}

void SVBase::readAttribute(OxaStream& stream, UWord code, const GlobalAddress& requester)
{
    OxaValue value;
    value.read(stream);
    setAttribute(code, value, requester);
}

} // namespace Kst

/*
 * Offers a flat set of calls on a device: a typical one takes a local address and a requester,
 * finds the target through the device's node and passes the work on. Public calls run the hook's
 * check first, then resolve through object(), sv() or the node, so what the requester may see
 * decides what can be found. Where a further right is needed, it is tested here or the requester
 * is handed down with the change. No resolved object or SV is kept between calls; the next call
 * looks its address up again.
 */
#include "objects/OxaInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "statevars/AttributeBase.h"
#include "statevars/SVBase.h"

namespace Kst {

namespace {

// Reads on the caller's behalf after the caller's read right was checked
// at resolution.
const InternalAddress& internal()
{
    // Created on first use and deliberately never deleted, so the reference stays valid even for
    // calls made while static objects are being destroyed at program exit. Initialisation of a
    // local static is thread-safe in C++.
    static const InternalAddress* const address = new InternalAddress();
    return *address;
}

} // namespace

// A null hook selects the built-in member, so m_hook can be called everywhere without a test.
// Because it may point at that member, it must never be deleted through m_hook.
OxaInterface::OxaInterface(Device* device, OxaInterfaceDebugAssertion* hook)
    : m_device(device)
    , m_hook(hook ? hook : &m_defaultHook)
{
}

OxaInterface::~OxaInterface() = default;

// The device is dereferenced without a test, so it must be non-null and still alive whenever a
// call reaches the node.
Node& OxaInterface::node()
{
    return m_device->getNode();
}

// Callers use the result at once without a null test. They rely on a failed lookup leaving by
// exception, and a change to Node::getObject that returned null instead would break them all.
OxaObject* OxaInterface::object(const LocalObjectAddress& address, const GlobalAddress& requester)
{
    return node().getObject(address, requester);
}

SVBase* OxaInterface::sv(const LocalSVAddress& address, const GlobalAddress& requester)
{
    return node().getSv(address, requester);
}

// Resolution alone shows only that the requester may reach the SV; changing its settings also
// needs RightWriteSv. The question goes to the owning object with the SV's id, so the right is
// judged for this SV and not just for the object as a whole.
SVBase* OxaInterface::writableSv(const LocalSVAddress& address, const GlobalAddress& requester)
{
    SVBase* found = sv(address, requester);
    if (!found->getOwner()->hasSvAccessRights(requester, found->getId(), OxaObject::RightWriteSv))
        throw SecurityException("user cannot set sv");
    return found;
}

// VD 0 stands for the node, so its write right covers node-wide changes. Looking it up for the
// requester means that a hidden VD 0 fails in getVD, before the rights are asked.
void OxaInterface::checkNodeWrite(const GlobalAddress& requester)
{
    if (!node().getVD(0, requester)->hasAccessRights(requester, OxaObject::RightWriteSv))
        throw SecurityException("user cannot change node");
}

// ---- node and VDs ----

UWord OxaInterface::getNodeAddress()
{
    m_hook->check();
    m_hook->check();
    return node().getNodeAddress();
}

// No checkNodeWrite here: the node's overload that takes a requester tests the write right on VD 0
// itself. The overload without a requester must not be used in its place.
void OxaInterface::setNodeAddress(UWord nodeAddress, const GlobalAddress& requester)
{
    m_hook->check();
    m_hook->check();
    node().setNodeAddress(nodeAddress, requester);
}

void OxaInterface::listVDs(std::vector<UByte>& target, const GlobalAddress& requester)
{
    m_hook->check();
    node().listVDs(target, requester);
}

// Asks for an exact name match, as hasVDNamed does, so a name accepted there is looked up here by
// the same rule.
UByte OxaInterface::getVDId(const OxaString& name, const GlobalAddress& requester)
{
    m_hook->check();
    return node().getVDByName(name, requester, true)->getVDId();
}

UWord OxaInterface::getVDClassId(UByte vdId, const GlobalAddress& requester)
{
    m_hook->check();
    return node().getVD(vdId, requester)->getClassId();
}

bool OxaInterface::hasVD(UByte vdId, const GlobalAddress& requester)
{
    m_hook->check();
    return node().hasVD(vdId, requester);
}

bool OxaInterface::hasVDNamed(const OxaString& name, const GlobalAddress& requester)
{
    m_hook->check();
    return node().hasVDNamed(name, requester, true);
}

// The node's method takes no requester and so cannot test any right; the check must stand here,
// ahead of the call.
void OxaInterface::setAllSvsEnabled(bool enabled, bool recursive, const GlobalAddress& requester)
{
    m_hook->check();
    checkNodeWrite(requester);
    node().setAllSvsEnabled(enabled, recursive);
}

// Uses the node's overload with a requester, which tests the write right on VD 0, unlike
// setAllSvsEnabled, where the test has to be made in this class.
void OxaInterface::setActive(bool active, const GlobalAddress& requester)
{
    m_hook->check();
    node().setActive(active, requester);
}

// ---- objects ----

bool OxaInterface::hasObject(const LocalObjectAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return node().hasObject(address, requester);
}

bool OxaInterface::hasChildNamed(const LocalObjectAddress& address, const OxaString& name,
                                 const GlobalAddress& requester)
{
    m_hook->check();
    // Asks first whether the parent exists, so that a missing parent gives false instead of the
    // failure object() would raise. The named child is then looked up on behalf of the same
    // requester.
    if (!node().hasObject(address, requester))
        return false;
    return object(address, requester)->hasObjectNamed(name, requester, true);
}

LocalObjectAddress OxaInterface::getChildAddress(const LocalObjectAddress& address, const OxaString& name,
                                                 const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject* child = object(address, requester)->getObjectByName(name, requester, true);
    // Objects are addressed by VD number and object id, without a path through their parents. For
    // a parent in VD 3 and a child with id 20, the result is VD 3, object 20, however deep the
    // child lies.
    return LocalObjectAddress(address.getVdNumber(), child->getId());
}

void OxaInterface::listChildren(const LocalObjectAddress& address, std::vector<ULong>& target,
                                const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject* parent = object(address, requester);
    OxaObject::ObjectList children;
    parent->listObjects(children, requester);
    // Cleared only after the parent was resolved and listed, so a failure up to here leaves the
    // caller's vector as it was.
    target.clear();
    for (const auto& entry : children) {
        // A virtual device is its own child; that entry is not a child.
        if (entry.second != parent)
            target.push_back(entry.first);
    }
}

// Takes the address in packed form and unpacks it through the LocalObjectAddress constructor, then
// resolves it like any other object address.
UWord OxaInterface::getObjectClassId(ULong packedObjectAddress, const GlobalAddress& requester)
{
    m_hook->check();
    return object(LocalObjectAddress(packedObjectAddress), requester)->getClassId();
}

OxaString OxaInterface::getObjectName(const LocalObjectAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return object(address, requester)->getName();
}

// The callback sees events of the resolved object until it is removed. A callback destroyed while
// registered takes itself off in its own destructor; removeCallback serves those that live on.
void OxaInterface::addCallback(const LocalObjectAddress& address, ObjectCallback* callback,
                               const GlobalAddress& requester)
{
    m_hook->check();
    object(address, requester)->addCallback(callback);
}

void OxaInterface::removeCallback(const LocalObjectAddress& address, ObjectCallback* callback,
                                  const GlobalAddress& requester)
{
    m_hook->check();
    object(address, requester)->removeCallback(callback);
}

// ---- SVs of an object ----

bool OxaInterface::hasSv(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return node().hasSv(address, requester);
}

bool OxaInterface::hasSvNamed(const LocalObjectAddress& address, const OxaString& name, const GlobalAddress& requester)
{
    m_hook->check();
    // As in hasChildNamed, a missing object answers false. The existence test has to come before
    // object(), which is used where a failure should reach the caller.
    if (!node().hasObject(address, requester))
        return false;
    return object(address, requester)->hasSvNamed(name, requester, true);
}

LocalSVAddress OxaInterface::getSvAddress(const LocalObjectAddress& address, const OxaString& name,
                                          const GlobalAddress& requester)
{
    m_hook->check();
    // Joins the id found by name to the object address, so a client can look a name up once and
    // use the returned address for later SV calls.
    return LocalSVAddress(address, object(address, requester)->getSvId(name, requester, true));
}

void OxaInterface::listSvs(const LocalObjectAddress& address, std::vector<UWord>& target,
                           const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject::SvList svs;
    object(address, requester)->listSvs(svs, requester);
    // Replaces the earlier contents, but only once the listing has succeeded. The SV pointers in
    // the local list are dropped, and the caller receives ids alone.
    target.clear();
    for (const auto& entry : svs)
        target.push_back(entry.first);
}

void OxaInterface::listSensorSvs(const LocalObjectAddress& address, std::vector<UWord>& target,
                                 const GlobalAddress& requester)
{
    m_hook->check();
    // Same steps as listSvs, with the selection of sensor SVs left to the object; here too the
    // target is emptied only after the listing.
    OxaObject::SvList svs;
    object(address, requester)->listSensorSvs(svs, requester);
    target.clear();
    for (const auto& entry : svs)
        target.push_back(entry.first);
}

bool OxaInterface::isSvLocked(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    SVBase* found = sv(address, requester);
    // The lock is a question for the owning object, which is given the requester too, so the
    // answer may differ from one requester to another.
    return found->getOwner()->isSvLocked(found, requester);
}

bool OxaInterface::canSetSv(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    // An address that does not resolve still fails by exception; false is kept for an SV that was
    // found but may not be set.
    SVBase* found = sv(address, requester);
    OxaObject* owner = found->getOwner();
    // A missing right answers false here, where writableSv would throw. The lock is asked second,
    // so a requester without the right never reaches the lock query. Example: right present and SV
    // locked gives false; right present and SV unlocked gives true.
    if (!owner->hasSvAccessRights(requester, found->getId(), OxaObject::RightWriteSv))
        return false;
    return !owner->isSvLocked(found, requester);
}

// ---- one SV ----

UWord OxaInterface::getSvControlLawId(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getControlLawId();
}

OxaString OxaInterface::getSvName(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getName();
}

// Flag A is the enabled state of the SV, the one setSvEnabled sets.
bool OxaInterface::getSvFlagA(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->isEnabled();
}

// Flag B tells whether the SV is a sensor.
bool OxaInterface::getSvFlagB(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->isSensor();
}

bool OxaInterface::isSvWriteOnly(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->isWriteOnly();
}

void OxaInterface::setSvEnabled(const LocalSVAddress& address, bool enabled, const GlobalAddress& requester)
{
    m_hook->check();
    // Goes through writableSv, so a requester without the write right gets a SecurityException
    // before the SV is touched.
    writableSv(address, requester)->setEnabled(enabled, requester);
}

void OxaInterface::readSvSensor(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->readSensor();
}

double OxaInterface::getSvPercentValue(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    // Two identities are at work: the requester is used to find the SV, then the internal address
    // is used for the read itself. Passing internal() to the lookup as well would skip the
    // requester's check. The other value reads below follow the same pattern.
    return sv(address, requester)->getValuePercent(internal(), true);
}

double OxaInterface::getSvUnitsValue(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getValueUnits(internal(), true);
}

OxaString OxaInterface::formatSvNumber(const LocalSVAddress& address, const GlobalAddress& requester,
                                       const ControlLawStringFormat& format)
{
    m_hook->check();
    return sv(address, requester)->getValueString(internal(), format, true);
}

OxaValue OxaInterface::getSvValue(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getOxaValue(internal(), true);
}

double OxaInterface::svValueToPercent(const LocalSVAddress& address, const OxaValue& value,
                                      const GlobalAddress& requester)
{
    m_hook->check();
    // Converts the value handed in, not the one the SV holds now. The address is needed because
    // the conversion belongs to that SV; the same goes for the other conversions between values,
    // text, percent and units.
    return sv(address, requester)->toPercent(value);
}

OxaString OxaInterface::formatSvValue(const LocalSVAddress& address, const OxaValue& value,
                                      const GlobalAddress& requester, const ControlLawStringFormat& format)
{
    m_hook->check();
    return sv(address, requester)->toString(value, format);
}

double OxaInterface::svValueToUnits(const LocalSVAddress& address, const OxaValue& value,
                                    const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->toUnits(value);
}

OxaValue OxaInterface::svPercentToValue(const LocalSVAddress& address, double fraction, const GlobalAddress& requester)
{
    m_hook->check();
    // Gives the caller a value without setting it; storing it takes a separate call such as
    // setSvOxaValue.
    return sv(address, requester)->percentToOxaValue(fraction);
}

OxaValue OxaInterface::svUnitsToValue(const LocalSVAddress& address, double units, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->unitsToOxaValue(units);
}

OxaValue OxaInterface::svTextToValue(const LocalSVAddress& address, const OxaString& text,
                                     const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->stringToOxaValue(text);
}

std::vector<OxaValue> OxaInterface::getSvLawValues(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getLawValueList();
}

std::vector<OxaString> OxaInterface::getEnumListForSv(const LocalSVAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getEnumList();
}

OxaValue OxaInterface::getSvAttributeByCode(const LocalSVAddress& address, UWord code, const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getAttribute(code);
}

OxaValue OxaInterface::getSvAttribute(const LocalSVAddress& address, const OxaString& name,
                                      const GlobalAddress& requester)
{
    m_hook->check();
    return sv(address, requester)->getAttributeByName(name);
}

void OxaInterface::setSvAttributeByCode(const LocalSVAddress& address, UWord code, const OxaValue& value,
                                        const GlobalAddress& requester)
{
    m_hook->check();
    // Attributes of an SV fall under the SV's write right, while attributes of an object need
    // RightChangeAttributes, tested in changeableAttribute. The requester is passed on as the
    // origin of the change.
    writableSv(address, requester)->setAttribute(code, value, requester);
}

void OxaInterface::setSvAttribute(const LocalSVAddress& address, const OxaString& name, const OxaValue& value,
                                  const GlobalAddress& requester)
{
    m_hook->check();
    writableSv(address, requester)->setAttributeByName(name, value, requester);
}

void OxaInterface::setSvOxaValue(const LocalSVAddress& address, const OxaValue& value, const GlobalAddress& requester)
{
    m_hook->check();
    // Value changes resolve through sv() and not writableSv(): the SV receives the real requester
    // together with the value. Replacing it with internal(), as the reads do, would hide from the
    // SV who asked for the change.
    sv(address, requester)->setOxaValue(value, requester, true);
}

void OxaInterface::setSvText(const LocalSVAddress& address, const OxaString& text, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->setValueString(text, requester, true);
}

void OxaInterface::setSvPercent(const LocalSVAddress& address, double fraction, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->setValuePercent(fraction, requester, true);
}

void OxaInterface::setSvUnits(const LocalSVAddress& address, double units, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->setValueUnits(units, requester, true);
}

void OxaInterface::bumpSv(const LocalSVAddress& address, Long steps, const GlobalAddress& requester)
{
    m_hook->check();
    // The relative change is made by the SV itself in one call. Nothing is read and written back
    // from here, so this layer holds no intermediate value that could grow stale. The other bump
    // calls work the same way.
    sv(address, requester)->stepValue(steps, requester, true);
}

void OxaInterface::bumpSvText(const LocalSVAddress& address, const OxaString& text, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->bumpValueString(text, requester, true);
}

void OxaInterface::bumpSvPercent(const LocalSVAddress& address, double delta, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->bumpValuePercent(delta, requester, true);
}

void OxaInterface::bumpSvUnits(const LocalSVAddress& address, double delta, const GlobalAddress& requester)
{
    m_hook->check();
    sv(address, requester)->bumpValueUnits(delta, requester, true);
}

// ---- attributes ----

bool OxaInterface::hasAttribute(const LocalAttributeAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    // Node::hasAttribute takes no requester, so the object is resolved for the requester first and
    // then asked. Only the attribute is answered with yes or no; an object that cannot be resolved
    // fails as in other calls.
    return object(address.getObjectAddress(), requester)->hasAttribute(address.getAttributeId());
}

bool OxaInterface::hasAttributeNamed(const LocalObjectAddress& address, const OxaString& name,
                                     const GlobalAddress& requester)
{
    m_hook->check();
    return object(address, requester)->hasAttributeNamed(name);
}

LocalAttributeAddress OxaInterface::getAttributeAddress(const LocalObjectAddress& address, const OxaString& name,
                                                        const GlobalAddress& requester)
{
    m_hook->check();
    // Turns a name into an address that the attribute reads and setters accept, by joining the
    // object address to the id the object reports for that name.
    return LocalAttributeAddress(address, object(address, requester)->getAttributeId(name));
}

void OxaInterface::listAttributes(const LocalObjectAddress& address, std::vector<UWord>& target,
                                  const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject::AttributeList attributes;
    object(address, requester)->listAttributes(attributes, requester);
    // Emptied after the requester's list has been fetched, so a failed lookup does not cost the
    // caller its old contents.
    target.clear();
    for (const auto& entry : attributes)
        target.push_back(entry.first);
}

OxaString OxaInterface::getAttributeName(const LocalAttributeAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return node().getAttribute(address, requester)->getName();
}

OxaString OxaInterface::getAttributeText(const LocalAttributeAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return node().getAttribute(address, requester)->getValueString();
}

OxaValue OxaInterface::getAttributeValue(const LocalAttributeAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    return node().getAttribute(address, requester)->getOxaValue();
}

// Hands back the owner as well as the attribute, since the setters must report the change to it
// afterwards. The right is tested before the attribute is looked up, so a requester without it
// gets the SecurityException even for an id that does not exist.
AttributeBase* OxaInterface::changeableAttribute(const LocalAttributeAddress& address, const GlobalAddress& requester,
                                                 OxaObject*& owner)
{
    owner = object(address.getObjectAddress(), requester);
    if (!owner->hasAccessRights(requester, OxaObject::RightChangeAttributes))
        throw SecurityException("User cannot change attribute");
    return owner->getAttribute(address.getAttributeId());
}

void OxaInterface::setAttributeText(const LocalAttributeAddress& address, const OxaString& text,
                                    const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject* owner = nullptr;
    AttributeBase* attribute = changeableAttribute(address, requester, owner);
    // The value is set first and announced second, so whoever hears of the change finds the new
    // text in place. If setting throws, the announcement is skipped.
    attribute->setValueString(text);
    owner->onAttributeChange(address.getAttributeId(), attribute, requester);
}

void OxaInterface::setAttributeValue(const LocalAttributeAddress& address, const OxaValue& value,
                                     const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject* owner = nullptr;
    AttributeBase* attribute = changeableAttribute(address, requester, owner);
    // Same order as in setAttributeText: a value that is refused by exception leaves the owner
    // without a change report.
    attribute->setOxaValue(value);
    owner->onAttributeChange(address.getAttributeId(), attribute, requester);
}

// ---- device abstractions ----

void OxaInterface::listDAs(const LocalObjectAddress& address, std::vector<ULong>& target,
                           const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject::DAList das;
    // The requester counts only in resolving the object; the object's list of DAs is then taken
    // without it. The caller receives the DA ids.
    object(address, requester)->listDAs(das);
    target.clear();
    for (const auto& entry : das)
        target.push_back(entry.first);
}

OxaString OxaInterface::getDAName(const LocalDAAddress& address, const GlobalAddress& requester)
{
    m_hook->check();
    // The parameter id in a LocalDAAddress serves as the id of the DA within its object, the same
    // id getDAAddress puts there. A parameter inside the DA is named by the separate parameterId
    // argument of the calls below.
    return object(address.getObjectAddress(), requester)->getDA(address.getParameterId())->getName();
}

LocalDAAddress OxaInterface::getDAAddress(const LocalObjectAddress& address, const OxaString& name,
                                          const GlobalAddress& requester)
{
    m_hook->check();
    return LocalDAAddress(address, object(address, requester)->getDAId(name));
}

void OxaInterface::listDAParameters(const LocalDAAddress& address, std::vector<ULong>& target,
                                    const GlobalAddress& requester)
{
    m_hook->check();
    DeviceAbstraction* da = object(address.getObjectAddress(), requester)->getDA(address.getParameterId());
    for (const auto& entry : da->getParameters())
        target.push_back(entry.first);
}

OxaString OxaInterface::getDAParameterName(const LocalDAAddress& address, ULong parameterId,
                                           const GlobalAddress& requester)
{
    m_hook->check();
    DeviceAbstraction* da = object(address.getObjectAddress(), requester)->getDA(address.getParameterId());
    return da->findParameter(parameterId)->getName();
}

DAParameterIndex OxaInterface::getDAParameterIndex(const LocalDAAddress& address, ULong parameterId,
                                                   const GlobalAddress& requester)
{
    m_hook->check();
    DeviceAbstraction* da = object(address.getObjectAddress(), requester)->getDA(address.getParameterId());
    const DAParameterBase* parameter = da->findParameter(parameterId);
    // The index returned carries the size of the parameter and not a position: a parameter 4 wide
    // and 2 high gives 4 and 2.
    return DAParameterIndex(parameter->getWidth(), parameter->getHeight());
}

OxaValue OxaInterface::getDAParameterValue(const LocalDAAddress& address, ULong parameterId,
                                           const DAParameterIndex& index, const GlobalAddress& requester)
{
    m_hook->check();
    OxaObject* owner = object(address.getObjectAddress(), requester);
    // Reading a parameter needs RightReadSv on the object, beyond being able to resolve it. The
    // test precedes getDA, so without the right the answer is the same whether or not the DA
    // exists.
    if (!owner->hasAccessRights(requester, OxaObject::RightReadSv))
        throw SecurityException("user cannot read parameter");
    return owner->getDA(address.getParameterId())->getParameterOxaValue(parameterId, index);
}

// ---- Morae table ----

void OxaInterface::addMoraeEntry(UWord recallId, UWord localRecallId, UByte vdId, MoraeTable::LocalAction action,
                                 const GlobalAddress& requester)
{
    m_hook->check();
    // Tested before the key type is looked at, so a requester without the right fails here
    // whichever branch would follow.
    checkNodeWrite(requester);
    // A table has one key type for all its entries. If it is keyed by String, its entries are
    // cleared, the type becomes UWord and the new entry is then the first; if it is keyed by UWord
    // already, the entry joins those present. The clearing comes first so that no entry of the old
    // type remains under the new one.
    if (node().getMoraeTable().getKeyType() != OxaType::UWord) {
        node().clearMoraeTable(requester);
        node().setMoraeKeyType(OxaType::UWord, requester);
    }
    node().addMoraeEntry(recallId, MoraeTable::Entry(localRecallId, vdId, action), requester);
}

void OxaInterface::addMoraeEntryByPath(UWord recallId, const OxaString& localRecallString, UByte vdId,
                                       MoraeTable::LocalAction action, const GlobalAddress& requester)
{
    m_hook->check();
    checkNodeWrite(requester);
    // The reverse switch: a call with a text recall on a UWord table discards its numeric entries.
    // Alternating between the two ways of adding therefore keeps only the entries added since the
    // last switch.
    if (node().getMoraeTable().getKeyType() != OxaType::String) {
        node().clearMoraeTable(requester);
        node().setMoraeKeyType(OxaType::String, requester);
    }
    node().addMoraeEntry(recallId, MoraeTable::Entry(localRecallString, vdId, action), requester);
}

const MoraeTable& OxaInterface::getMoraeTable(const GlobalAddress& requester)
{
    m_hook->check();
    // Called for its failure alone, the result being unused: a requester who cannot see VD 0 is
    // turned away before the table is handed out.
    node().getVD(0, requester);
    // This is a reference and not a copy, so it must not be used after the node is gone, and later
    // changes to the table show through it.
    return node().getMoraeTable();
}

} // namespace Kst

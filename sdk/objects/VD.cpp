/*
 * Roots an object tree and keeps a flat index from object id to object, so a lookup need not walk
 * the tree. Additions, removals and id changes arrive through the onChild methods, which update
 * the index and drop the one-entry cache used by find. Lookups check the requester's right to see
 * both the VD and the object found. SV, attribute and object events from below go through the VD's
 * own notify methods and then to the node, which must be set by then because getNode throws
 * without one.
 */
#include "objects/VD.h"

#include "base/Exceptions.h"
#include "objects/Node.h"
#include "objects/OxaObjectSettings.h"
#include "statevars/SecretAttribute.h"
#include "values/OxaStream.h"

#include <memory>
#include <vector>

namespace Kst {

namespace {

// Requester for the VD's own listings, as opposed to the addresses callers pass in for access
// checks.
const InternalAddress internalRequester;

} // namespace

VD::VD(UByte vdId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure)
    : OxaObject(0, classId, name, structure)
    , m_vdId(vdId)
{
    addSelfAsChild();
}

VD::VD(UWord classId)
    : OxaObject(classId)
    , m_vdId(0)
{
}

VD::~VD()
{
    // The index holds plain pointers, so clearing it destroys no object.
    m_index.clear();
    resetCache();
}

Node* VD::getNode() const
{
    if (!m_node)
        throw ParentNodeNotSetException();
    return m_node;
}

void VD::setNode(Node* node)
{
    // The pointer is stored before the address update because fillAddress goes through getNode,
    // which throws while it is null.
    m_node = node;
    updateAddress();
}

void VD::deleteAllObjects()
{
    // Works on a listed copy, so removing children does not disturb the loop. The VD appears in
    // its own list and has to be skipped.
    ObjectList children;
    listObjects(children, internalRequester);
    for (const ObjectList::value_type& child : children) {
        if (child.second != this)
            removeChild(child.first);
    }
}

ScriptVariableContext* VD::getParentContext()
{
    // Ends the climb of a script variable lookup: the VD has no context above it.
    return nullptr;
}

void VD::writePath(std::ostream& stream)
{
    // The escaped literal is two backslashes, so a VD named Main starts its paths with \\Main.
    stream << "\\\\" << getName();
}

Device* VD::getDevice()
{
    return getNode()->getDevice();
}

void VD::fillAddress(NetObjectAddress& address)
{
    // The node fills its part first. The object part is then taken out, given the VD number and
    // put back, which keeps whatever else it already holds.
    getNode()->fillAddress(address);
    LocalObjectAddress object = address.getObjectAddress();
    object.setVdNumber(m_vdId);
    address.setObjectAddress(object);
}

void VD::write(OxaStream& stream)
{
    // The id goes ahead of the object record, and readWithDevice takes it off first, so the two
    // must change together.
    stream.writeUByte(m_vdId);
    OxaObject::write(stream);
}

void VD::readWithDevice(OxaStream& stream, Device* device)
{
    m_vdId = stream.readUByte();
    OxaObject::readWithDevice(stream, device);
    // The record holds the children but not the self entry.
    const std::map<ULong, OxaObject*>& children = getChildrenById();
    const std::map<ULong, OxaObject*>::const_iterator self = children.find(0);
    // An entry under id 0 is not enough; it must point to this very VD.
    if (self == children.end() || self->second != this)
        addSelfAsChild();
    // Runs after the base read so that the attributes from the record are there to work on.
    if (m_vdId == 0)
        Node::protectSecretAttributes(*this);
}

void VD::rebuild()
{
    // Secrets are kept with their real value: the copy never leaves the VD.
    OxaObjectSettings saved;
    // The values have to be gathered before the base rebuild, and only VD 0 hands them on to the
    // node afterwards.
    AttributeList attributes;
    listAttributes(attributes, internalRequester);
    for (const AttributeList::value_type& entry : attributes) {
        const SecretAttribute* secret = dynamic_cast<const SecretAttribute*>(entry.second);
        saved.setAttributeValue(entry.first, secret ? OxaValue(secret->getValue()) : entry.second->getOxaValue());
    }
    OxaObject::rebuild();
    if (m_vdId == 0)
        getNode()->createAttributes(saved);
}

bool VD::isChildSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester)
{
    // The VD answers a lock query itself instead of asking a parent, since it is its own parent
    // and the climb would not end.
    return queryGenericLocks(object, sv, requester);
}

VD::ObjectIndex::iterator VD::find(ULong objectId)
{
    // The validity flag is tested first because the iterator may not be used after an index
    // change. A repeated hit on the same id skips the search, while a miss, stored as end, is
    // searched again. Any code that alters the index must call resetCache.
    if (!m_cacheValid || m_cache == m_index.end() || m_cache->first != objectId) {
        m_cache = m_index.find(objectId);
        m_cacheValid = true;
    }
    return m_cache;
}

void VD::onChildIdChanged(ULong oldId, ULong newId)
{
    // Both checks come before the first change, so a refusal leaves the index intact. Moving 5 to
    // 9 needs 5 present and 9 free; moving 5 to 5 is refused too, as 5 is in use.
    const ObjectIndex::iterator found = find(oldId);
    if (found == m_index.end())
        throw BadObjectException(static_cast<Long>(oldId));
    if (m_index.count(newId))
        throw BadObjectException(static_cast<Long>(newId));
    OxaObject* object = found->second;
    m_index.erase(found);
    m_index[newId] = object;
    resetCache();
}

// The index is keyed by id alone, so a new name changes nothing here.
void VD::onChildRenamed(const OxaString&, const OxaString&)
{
}

void VD::collectSubtree(OxaObject* object, std::vector<OxaObject*>& target)
{
    target.push_back(object);
    // The VD is its own child; without this stop the recursion would never end.
    if (object == this)
        return;
    ObjectList children;
    object->listObjects(children, internalRequester);
    for (const ObjectList::value_type& child : children)
        collectSubtree(child.second, target);
}

void VD::onChildAdded(OxaObject* child)
{
    // An object may arrive with objects already below it; all of them must
    // be findable, and none may take an id that is already in use.
    std::vector<OxaObject*> objects;
    collectSubtree(child, objects);
    // The first loop only checks and the second enters. If object 5 arrives with 6 below it and 6
    // belongs to another object, the call throws for 6 and 5 is not entered either. An object
    // already indexed under its own id passes.
    for (OxaObject* object : objects) {
        const ObjectIndex::const_iterator found = m_index.find(object->getId());
        // Id 0 names the VD itself, even before a read VD holds its self entry.
        if ((found != m_index.end() && found->second != object) || (object != this && object->getId() == 0))
            throw BadObjectException(static_cast<Long>(object->getId()));
    }
    for (OxaObject* object : objects)
        m_index[object->getId()] = object;
    resetCache();
    // Addresses are known once the VD sits in a node.
    if (m_node && child != this)
        child->updateAddress();
}

void VD::onChildRemoved(OxaObject* child)
{
    // Anything still below the child leaves the index with it.
    std::vector<OxaObject*> objects;
    collectSubtree(child, objects);
    for (OxaObject* object : objects) {
        const ObjectIndex::iterator found = m_index.find(object->getId());
        // Erases an entry only if it points to this object, so one that another object holds under
        // the same id stays.
        if (found != m_index.end() && found->second == object)
            m_index.erase(found);
    }
    resetCache();
}

OxaObject* VD::getObject(ULong objectId, const GlobalAddress& requester)
{
    // A missing right and an unknown id end in the same exception, so the caller cannot tell a
    // hidden object from an absent one. Id 0 needs no index entry, only the right on the VD.
    if (hasAccessRights(requester, RightSee)) {
        if (objectId == 0)
            return this;
        const ObjectIndex::iterator found = find(objectId);
        if (found != m_index.end() && found->second->hasAccessRights(requester, RightSee))
            return found->second;
    }
    throw BadObjectException(static_cast<Long>(objectId));
}

bool VD::hasObject(ULong objectId, const GlobalAddress& requester)
{
    // Applies the same tests as getObject but answers false instead of throwing; keep the two in
    // step.
    if (!hasAccessRights(requester, RightSee))
        return false;
    if (objectId == 0)
        return true;
    const ObjectIndex::iterator found = find(objectId);
    return found != m_index.end() && found->second->hasAccessRights(requester, RightSee);
}

void VD::parameterChanged(OxaObject* object, ULong daId, ULong parameterId, const DAParameterIndex& index,
                          DAParameterBase* parameter)
{
    getNode()->onParameterChange(this, object, daId, parameterId, index, parameter);
}

void VD::onChildSvChange(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source)
{
    // An event raised by the VD itself skips this step and goes only to the node. The same pattern
    // holds for the attribute and object events below.
    if (object != this)
        notifySvChanged(object, sv, changed, source);
    getNode()->onSvChange(this, object, sv, changed, source);
}

void VD::validateChildSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester)
{
    // Validation stays inside the VD and needs no node. The value is passed on by reference.
    if (object != this)
        notifyValidateSv(object, sv, value, requester);
}

void VD::onChildAttributeChange(OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                const GlobalAddress& requester)
{
    if (object != this)
        notifyAttributeChanged(object, attribute, requester);
    getNode()->onAttributeChange(this, object, attributeId, attribute, requester);
}

void VD::onChildSvAttributeChange(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester)
{
    if (object != this)
        notifySvAttributeChanged(object, sv, code, requester);
    getNode()->onSvAttributeChange(this, object, sv, code, requester);
}

void VD::onChildObjectEvent(OxaObject* object, ULong first, ULong second)
{
    if (object != this)
        notifyObjectEvent(object, first, second);
    getNode()->onObjectEvent(this, object, first, second);
}

void VD::onChildCallbackEnabled(OxaObject* object, ObjectCallback* callback, bool enabled)
{
    getNode()->onCallbackEnabled(this, object, callback, enabled);
}

} // namespace Kst

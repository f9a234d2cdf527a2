/*
 * Implements one object of the device tree, holding its children, SVs, attributes, device
 * abstractions, rights and callbacks. Changes climb the tree: an object tells its own callbacks
 * first and then its parent, up to a class that overrides the handler and ends the chain.
 * Validation and lock queries take the same route, but stop at the first exception or the first
 * lock, while change notifications reach everyone and rethrow the first failure at the end.
 * Callbacks run with the lock released, and cursors keep a walk valid when the set changes under
 * it. Cached addresses are right only after updateAddress.
 */
#include "objects/OxaObject.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructureBase.h"
#include "objects/BindingCallback.h"
#include "objects/ObjectCallback.h"
#include "objects/ObjectCallbackOwner.h"
#include "objects/SVVisitor.h"
#include "scripting/ScriptManager.h"
#include "values/OxaStringOStream.h"

#include <exception>
#include <limits>
#include <memory>

namespace Kst {

namespace {

// Serves as the requester when the object looks something up on its own account, as in the
// duplicate checks of enterChild or the name lookup of getSvPath.
const InternalAddress internalRequester;

// Folds a copy, since toLower changes its string in place. The inexact lookups fold both sides, so
// "Gain" finds "GAIN".
OxaString lowerCase(const OxaString& text)
{
    OxaString result(text);
    result.toLower();
    return result;
}

// Runs f; a failure is kept in first when nothing was kept before.
template <class F>
void collecting(std::exception_ptr& first, F f)
{
    try {
        f();
    } catch (...) {
        // Later failures are dropped: if a callback throws A and the parent's step then throws B,
        // the caller sees A.
        if (!first)
            first = std::current_exception();
    }
}

} // namespace

// Position of a running callback walk. A removal of the callback the cursor
// stands on moves the cursor to the next one, so a callback may remove or
// destroy itself or any other during the walk.
struct OxaObject::WalkCursor
{
    // Puts the cursor at the head of the object's list of running walks without locking, so the
    // caller must hold m_callbackLock, as walk does. A callback that starts another walk adds a
    // second cursor, and a removal then corrects both.
    explicit WalkCursor(OxaObject& owner)
        : object(owner)
        , next(owner.m_walks)
    {
        owner.m_walks = this;
    }
    // Locks for itself because an exception from a callback leaves walk with the lock released. On
    // a normal exit walk still holds it, which the recursive mutex allows.
    ~WalkCursor()
    {
        std::lock_guard<std::recursive_mutex> guard(object.m_callbackLock);
        // Searches the list instead of popping its head, since walks on different threads can end
        // in any order.
        for (WalkCursor** link = &object.m_walks; *link; link = &(*link)->next) {
            if (*link == this) {
                *link = next;
                break;
            }
        }
    }
    WalkCursor(const WalkCursor&) = delete;
    WalkCursor& operator=(const WalkCursor&) = delete;

    // The walk comes back to this object after each call, so a callback must not destroy the
    // object it is being called from.
    OxaObject& object;
    WalkCursor* next;
    CallbackSet::iterator position;
    // Set by removeCallback when it has already moved this cursor on; without it walk would step
    // once more and skip an entry.
    bool advanced = false;
};

// The structure is cloned, so the caller keeps its own; with null the object has none, and SV
// names are then found only in m_svNames. No parent is set yet, so whatever goes through getParent
// throws until the object is entered somewhere.
OxaObject::OxaObject(ULong objectId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure)
    : m_id(objectId)
    , m_classId(classId)
    , m_name(name)
    , m_output(0, objectId)
    , m_structure(structure ? structure->cloneBase() : nullptr)
{
}

OxaObject::OxaObject(UWord classId)
    : m_id(0)
    , m_classId(classId)
    , m_output(0, 0)
{
}

OxaObject::~OxaObject()
{
    // Scripts must not keep a handle to an object that is gone.
    ScriptManager::getInstance().removeScriptedObject(this);
    // Bindings listen to SVs and DA parameters, so they go first.
    deleteBindings();

    m_svs.clear();
    m_svNames.clear();
    // The cached iterator pointed into the map just cleared and must not be used again.
    m_svCacheValid = false;

    {
        std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
        invalidateCallbackCaches();
    }

    // Children go in id order.
    for (auto& entry : m_childrenById)
        m_children.erase(entry.second);
    // The loop above erases nothing for an object entered as its own child, because enterChild
    // files that entry without ownership.
    m_children.clear();
    m_childrenById.clear();
    m_childrenByName.clear();

    m_attributes.clear();
    m_attributeNames.clear();

    // Destroys just the device abstractions handed over for keeping. The others in m_das belong to
    // someone else, and only their pointers are dropped.
    m_ownedDas.clear();
    m_das.clear();
    m_daNames.clear();

    m_structure.reset();

    // Every callback is detached before anyone hears of it, so none keeps a
    // pointer to this object; owners may destroy theirs.
    CallbackSet callbacks;
    {
        std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
        // The swap leaves the object with an empty set and this function with a private one, so
        // the owners can be called below without the lock.
        callbacks.swap(m_callbacks);
        for (const CallbackEntry& entry : callbacks)
            entry.callback->m_object = nullptr;
    }
    for (const CallbackEntry& entry : callbacks) {
        if (ObjectCallbackOwner* owner = entry.callback->getOwner())
            owner->releaseCallback(entry.callback);
    }
}

// A detached object ends the context chain instead of failing the lookup.
ScriptVariableContext* OxaObject::getParentContext()
{
    return m_parent;
}

// Lets the parent write its part first and then puts its own id over the object part, so the
// innermost id wins: with object 7 under object 3, the address holds 3 and then 7. The recursion
// ends at a class above that overrides this.
void OxaObject::fillAddress(NetObjectAddress& address)
{
    getParent()->fillAddress(address);
    LocalObjectAddress object = address.getObjectAddress();
    object.setObjectId(m_id);
    address.setObjectAddress(object);
}

// Returns the cached address, which follows a move or a new id only once updateAddress has run.
LocalObjectAddress OxaObject::getAddress()
{
    return m_address.getObjectAddress();
}

// Does nothing for an object without a parent, since fillAddress would throw. Otherwise it
// refreshes this object and then the whole subtree.
void OxaObject::updateAddress()
{
    if (!m_parent)
        return;
    fillAddress(m_address);
    // An object entered through addSelfAsChild stands in its own child map; without the isSelf
    // test this would recurse without end. The other walks down the tree skip it for the same
    // reason.
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->updateAddress();
    }
}

Device* OxaObject::getDevice()
{
    return getParent()->getDevice();
}

// Throws instead of returning null, so callers can chain on the result. Code that must work on a
// detached object reads m_parent directly.
OxaObject* OxaObject::getParent() const
{
    if (!m_parent)
        throw ParentPoNotSetException();
    return m_parent;
}

// An object gets a parent once; a second call throws, even with the same parent. In this code the
// link is cleared again only when enterChild takes back a refused child.
void OxaObject::setParent(OxaObject* parent)
{
    if (m_parent)
        throw ParentPoAlreadySetException();
    m_parent = parent;
}

void OxaObject::addChild(std::unique_ptr<OxaObject> child)
{
    // The pointer is read before the call because argument order is unspecified: the move could
    // otherwise empty child before get is called. A child that is refused is destroyed with the
    // owned parameter of enterChild.
    OxaObject* entered = child.get();
    enterChild(entered, std::move(child));
}

void OxaObject::addSelfAsChild()
{
    // Passes no ownership, so the object becomes its own parent and child without ever destroying
    // itself. Handlers that simply pass to the parent would then call themselves, so such a class
    // must override them.
    enterChild(this, nullptr);
}

// Runs in a fixed order: duplicate checks, parent link, both maps, the handlers above, ownership,
// then the callbacks. A failure up to the handlers leaves the tree unchanged.
void OxaObject::enterChild(OxaObject* child, std::unique_ptr<OxaObject> owned)
{
    if (!isSelf(child) && hasObject(child->getId(), internalRequester))
        throw BadObjectException(static_cast<Long>(child->getId()));
    // The name test is exact, so siblings may differ in case alone; an inexact lookup then returns
    // the first visible match in map order.
    if (hasObjectNamed(child->getName(), internalRequester, true))
        throw BadObjectException(child->getName());
    // A child that belongs elsewhere is refused before it is entered, so no
    // object ever has two owners.
    child->setParent(this);
    m_childrenById[child->getId()] = child;
    m_childrenByName[child->getName()] = child;
    try {
        onChildAdded(child);
    } catch (...) {
        // An index above refused the child: the tree stays as it was.
        m_childrenById.erase(child->getId());
        m_childrenByName.erase(child->getName());
        child->m_parent = nullptr;
        throw;
    }
    // Ownership moves only now. Until here the local pointer keeps the child alive for the
    // rollback and destroys it when the exception leaves.
    if (owned)
        m_children[child] = std::move(owned);
    // Comes after the child is fully entered and outside the rollback, so an exception from a
    // subscriber reaches the caller while the child stays.
    notifyChildAdded(this, child, false);
}

// The child's parent link is still set, so removals of the objects below it climb through it to
// this object. The child itself is destroyed when this call ends, after its own removal has been
// reported.
void OxaObject::destroyChild(std::unique_ptr<OxaObject> child, std::exception_ptr& first)
{
    collecting(first, [&] { child->deleteChildren(); });
    collecting(first, [&] { onChildRemoved(child.get()); });
}

void OxaObject::removeChild(ULong objectId)
{
    auto found = m_childrenById.find(objectId);
    if (found == m_childrenById.end() || isSelf(found->second))
        throw BadObjectException(static_cast<Long>(objectId));
    OxaObject* child = found->second;
    m_childrenById.erase(found);
    // The name entry goes only if it leads to this very child, so an entry held by another object
    // stays.
    auto byName = m_childrenByName.find(child->getName());
    if (byName != m_childrenByName.end() && byName->second == child)
        m_childrenByName.erase(byName);
    auto owned = m_children.find(child);
    // Holds the child alive past the erase, so the handlers still get a valid object.
    std::unique_ptr<OxaObject> taken = std::move(owned->second);
    m_children.erase(owned);
    // The objects below leave first, so an index kept above hears of each;
    // the child is destroyed even when a handler fails.
    std::exception_ptr first;
    destroyChild(std::move(taken), first);
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::deleteChildren()
{
    // Taken out of the maps first: a handler called below may look here,
    // and every child is destroyed even when a handler fails.
    std::map<ULong, OxaObject*> children;
    children.swap(m_childrenById);
    m_childrenByName.clear();
    std::map<const OxaObject*, std::unique_ptr<OxaObject>> owned;
    owned.swap(m_children);
    std::exception_ptr first;
    // Goes in id order. An object's own entry leaves the maps here but is not destroyed.
    for (auto& entry : children) {
        if (!isSelf(entry.second))
            destroyChild(std::move(owned[entry.second]), first);
    }
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::changeChildId(ULong oldId, ULong newId)
{
    auto found = m_childrenById.find(oldId);
    if (found == m_childrenById.end() || isSelf(found->second))
        throw BadObjectException(static_cast<Long>(oldId));
    // An unchanged id is refused too: going from 5 to 5 finds 5 taken and throws.
    if (m_childrenById.count(newId))
        throw BadObjectException(static_cast<Long>(newId));
    OxaObject* child = found->second;
    m_childrenById.erase(found);
    m_childrenById[newId] = child;
    child->m_id = newId;
    // The handler runs with the map and the child already on the new id, so a lookup from inside
    // it must use newId.
    try {
        onChildIdChanged(oldId, newId);
    } catch (...) {
        // An index above refused the new id: the child keeps its old one.
        m_childrenById.erase(newId);
        m_childrenById[oldId] = child;
        child->m_id = oldId;
        throw;
    }
    // The cached addresses below this object name the old id until refreshed.
    updateAddress();
}

void OxaObject::renameChild(const OxaString& oldName, const OxaString& newName)
{
    auto found = m_childrenByName.find(oldName);
    if (found == m_childrenByName.end() || isSelf(found->second))
        throw BadObjectException(oldName);
    // As with ids, the same name again counts as taken and throws. The test is exact, so changing
    // just the case is allowed.
    if (m_childrenByName.count(newName))
        throw BadObjectException(newName);
    OxaObject* child = found->second;
    m_childrenByName.erase(found);
    m_childrenByName[newName] = child;
    child->m_name = newName;
    updateAddress();
    onChildRenamed(oldName, newName);
}

void OxaObject::rename(const OxaString& newName)
{
    getParent()->renameChild(m_name, newName);
}

// Goes through the parent because the id is the key in the parent's map; setting m_id alone would
// leave the object filed under the old id. Without a parent it throws.
void OxaObject::changeId(ULong newId)
{
    getParent()->changeChildId(m_id, newId);
}

// This and the three handlers below only pass the news upward. Some class above must override
// them, since an object without a parent throws here.
void OxaObject::onChildAdded(OxaObject* child)
{
    getParent()->onChildAdded(child);
}

void OxaObject::onChildRemoved(OxaObject* child)
{
    getParent()->onChildRemoved(child);
}

void OxaObject::onChildIdChanged(ULong oldId, ULong newId)
{
    getParent()->onChildIdChanged(oldId, newId);
}

void OxaObject::onChildRenamed(const OxaString& oldName, const OxaString& newName)
{
    getParent()->onChildRenamed(oldName, newName);
}

// The parent writes first, so the path reads from the top down: object B under A, whose parent
// writes X, gives X\A\B.
void OxaObject::writePath(std::ostream& stream)
{
    getParent()->writePath(stream);
    stream << '\\' << m_name;
}

OxaString OxaObject::getPath(OxaObject& object)
{
    OxaStringOStream stream;
    object.writePath(stream);
    return stream.str();
}

// An SV named Gain on the object with path X\A gives X\A\SV\Gain. An id the object does not hold
// throws BadSVException.
OxaString OxaObject::getSvPath(OxaObject& object, UWord svId)
{
    OxaString path = getPath(object);
    path += "\\SV\\";
    path += object.getSv(svId, internalRequester)->getName();
    return path;
}

OxaString OxaObject::getAttributePath(OxaObject& object, UWord attributeId)
{
    OxaString path = getPath(object);
    path += "\\AT\\";
    path += object.getAttribute(attributeId)->getName();
    return path;
}

OxaObject* OxaObject::getObject(ULong objectId, const GlobalAddress& requester)
{
    // Both this object and the child must be visible to the requester. A hidden child and a
    // missing one end in the same exception, so the caller cannot tell them apart.
    if (hasAccessRights(requester, RightSee)) {
        auto found = m_childrenById.find(objectId);
        if (found != m_childrenById.end() && found->second->hasAccessRights(requester, RightSee))
            return found->second;
    }
    throw BadObjectException(static_cast<Long>(objectId));
}

OxaObject* OxaObject::getObjectByName(const OxaString& name, const GlobalAddress& requester, bool exact)
{
    if (hasAccessRights(requester, RightSee)) {
        if (exact) {
            auto found = m_childrenByName.find(name);
            if (found != m_childrenByName.end() && found->second->hasAccessRights(requester, RightSee))
                return found->second;
        } else {
            const OxaString wanted = lowerCase(name);
            // Goes on past a match the requester may not see, so a visible sibling differing in
            // case is still found.
            for (auto& entry : m_childrenByName) {
                if (lowerCase(entry.first) == wanted && entry.second->hasAccessRights(requester, RightSee))
                    return entry.second;
            }
        }
    }
    throw BadObjectException(name);
}

bool OxaObject::hasObject(ULong objectId, const GlobalAddress& requester)
{
    if (!hasAccessRights(requester, RightSee))
        return false;
    auto found = m_childrenById.find(objectId);
    return found != m_childrenById.end() && found->second->hasAccessRights(requester, RightSee);
}

bool OxaObject::hasObjectNamed(const OxaString& name, const GlobalAddress& requester, bool exact)
{
    if (!hasAccessRights(requester, RightSee))
        return false;
    // The exact form passes over the object's own entry, so the duplicate check in enterChild does
    // not trip on it.
    if (exact) {
        auto found = m_childrenByName.find(name);
        return found != m_childrenByName.end() && !isSelf(found->second)
               && found->second->hasAccessRights(requester, RightSee);
    }
    const OxaString wanted = lowerCase(name);
    for (auto& entry : m_childrenByName) {
        if (lowerCase(entry.first) == wanted && entry.second->hasAccessRights(requester, RightSee))
            return true;
    }
    return false;
}

// Fills the list in id order with pointers that carry no ownership; each is good only until that
// child is removed.
void OxaObject::listObjects(ObjectList& target, const GlobalAddress& requester)
{
    target.clear();
    for (auto& entry : m_childrenById) {
        if (entry.second->hasAccessRights(requester, RightSee))
            target.emplace_back(entry.first, entry.second);
    }
}

void OxaObject::addSv(std::unique_ptr<SVBase> sv)
{
    // Read before the move, after which sv is empty.
    const UWord svId = sv->getId();
    if (m_svs.count(svId))
        throw DuplicateSVException(svId);
    m_svs[svId] = std::move(sv);
    m_svCacheValid = false;
}

void OxaObject::addSv(std::unique_ptr<SVBase> sv, const OxaString& name)
{
    const UWord svId = sv->getId();
    if (m_svs.count(svId))
        throw DuplicateSVException(svId);
    // Both the id and the name are checked before either map changes, so a refused SV leaves
    // nothing half entered.
    if (m_svNames.count(name))
        throw DuplicateSVException(name);
    m_svs[svId] = std::move(sv);
    m_svNames[name] = svId;
    m_svCacheValid = false;
}

// The alias is stored as an id, so several names can lead to one SV and the lookups treat them
// alike. The SV must not be null.
void OxaObject::addSvAlias(SVBase* sv, const OxaString& alias)
{
    if (m_svNames.count(alias))
        throw DuplicateSVException(alias);
    m_svNames[alias] = sv->getId();
}

SVBase* OxaObject::findSv(UWord svId)
{
    // Repeated access to the same SV costs one map search. A cached miss is not reused, because
    // end() forces a new search. Inserting leaves map iterators valid, but code that erases an SV
    // must reset m_svCacheValid.
    if (!m_svCacheValid || m_svCache == m_svs.end() || m_svCache->first != svId) {
        m_svCache = m_svs.find(svId);
        m_svCacheValid = true;
    }
    return m_svCache == m_svs.end() ? nullptr : m_svCache->second.get();
}

// Checks the read right only; a caller who means to write must test RightWriteSv separately. A
// missing SV and an unreadable one throw the same exception.
SVBase* OxaObject::getSv(UWord svId, const GlobalAddress& requester)
{
    SVBase* sv = findSv(svId);
    if (!sv || !hasSvAccessRights(requester, svId, RightReadSv))
        throw BadSVException(svId);
    return sv;
}

bool OxaObject::hasSv(UWord svId, const GlobalAddress& requester)
{
    return findSv(svId) && hasSvAccessRights(requester, svId, RightReadSv);
}

// Tries the filed names first and then the names the structure derives. An inexact search ignores
// case only among the filed names; the structure gets the name as given.
UWord OxaObject::getSvId(const OxaString& name, const GlobalAddress& requester, bool exact)
{
    if (exact) {
        auto found = m_svNames.find(name);
        if (found != m_svNames.end() && hasSvAccessRights(requester, found->second, RightReadSv))
            return found->second;
    } else {
        const OxaString wanted = lowerCase(name);
        for (auto& entry : m_svNames) {
            if (lowerCase(entry.first) == wanted && hasSvAccessRights(requester, entry.second, RightReadSv))
                return entry.second;
        }
    }
    if (!m_structure)
        throw BadSVException(name);
    // The id is not checked against m_svs, so a later getSv with it may still throw.
    const UWord svId = m_structure->getSvId(name);
    // A name the structure derives must not reveal an SV the requester may not read.
    if (!hasSvAccessRights(requester, svId, RightReadSv))
        throw BadSVException(name);
    return svId;
}

bool OxaObject::hasSvNamed(const OxaString& name, const GlobalAddress& requester, bool exact)
{
    if (exact) {
        auto found = m_svNames.find(name);
        if (found != m_svNames.end() && hasSvAccessRights(requester, found->second, RightReadSv))
            return true;
    } else {
        const OxaString wanted = lowerCase(name);
        for (auto& entry : m_svNames) {
            if (lowerCase(entry.first) == wanted && hasSvAccessRights(requester, entry.second, RightReadSv))
                return true;
        }
    }
    // True here can mean that just the structure knows the name, so it does not promise that getSv
    // will succeed.
    if (!m_structure || !m_structure->hasSvName(name))
        return false;
    try {
        return hasSvAccessRights(requester, m_structure->getSvId(name), RightReadSv);
    } catch (const BadSVException&) {
        // The structure knows the name but the object holds no such SV.
        return true;
    }
}

void OxaObject::listSvs(SvList& target, const GlobalAddress& requester)
{
    target.clear();
    for (auto& entry : m_svs) {
        if (hasSvAccessRights(requester, entry.first, RightReadSv))
            target.emplace_back(entry.first, entry.second.get());
    }
}

void OxaObject::listSensorSvs(SvList& target, const GlobalAddress& requester)
{
    target.clear();
    for (auto& entry : m_svs) {
        if (entry.second->isSensor() && hasSvAccessRights(requester, entry.first, RightReadSv))
            target.emplace_back(entry.first, entry.second.get());
    }
}

// Visits this object's SVs and then each child's subtree, in id order and without any rights
// check. It runs over the live maps, so a visitor must not remove SVs or children.
void OxaObject::visitSvs(SVVisitor& visitor)
{
    for (auto& entry : m_svs)
        visitor.visit(entry.second.get());
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->visitSvs(visitor);
    }
}

void OxaObject::addAttributeObject(std::unique_ptr<AttributeBase> attribute)
{
    const UWord attributeId = attribute->getId();
    const OxaString name = attribute->getName();
    // Either clash refuses the attribute before anything is stored; the exception carries the id
    // even when the name was the one taken.
    if (m_attributes.count(attributeId) || m_attributeNames.count(name))
        throw DuplicateAttributeException(attributeId);
    m_attributes[attributeId] = std::move(attribute);
    m_attributeNames[name] = attributeId;
}

AttributeBase* OxaObject::getAttribute(UWord attributeId)
{
    auto found = m_attributes.find(attributeId);
    if (found == m_attributes.end())
        throw BadAttributeException(attributeId);
    return found->second.get();
}

UWord OxaObject::getAttributeId(const OxaString& name)
{
    auto found = m_attributeNames.find(name);
    // A failed name has no id to report, so the exception carries 0.
    if (found == m_attributeNames.end())
        throw BadAttributeException(static_cast<UWord>(0));
    return found->second;
}

bool OxaObject::hasAttribute(UWord attributeId)
{
    return m_attributes.count(attributeId) != 0;
}

bool OxaObject::hasAttributeNamed(const OxaString& name)
{
    return m_attributeNames.count(name) != 0;
}

void OxaObject::listAttributes(AttributeList& target, const GlobalAddress& requester)
{
    // A requester without the right gets target back untouched, including whatever it held before.
    if (!hasAccessRights(requester, RightSee))
        return;
    target.clear();
    for (auto& entry : m_attributes)
        target.emplace_back(entry.first, entry.second.get());
}

void OxaObject::addDA(ULong daId, const OxaString& name, std::unique_ptr<DeviceAbstraction> da)
{
    // Registers before taking ownership: if the id is taken, the call throws and the unique_ptr
    // destroys the refused object.
    addDA(daId, name, da.get());
    m_ownedDas.push_back(std::move(da));
}

// Takes no ownership, so the caller must keep da alive as long as it is registered. A repeated id
// is refused, while a repeated name is pointed at the newer id.
void OxaObject::addDA(ULong daId, const OxaString& name, DeviceAbstraction* da)
{
    if (m_das.count(daId))
        throw DuplicateDeviceAbstractionException(daId);
    m_das[daId] = da;
    m_daNames[name] = daId;
}

DeviceAbstraction* OxaObject::getDA(ULong daId)
{
    auto found = m_das.find(daId);
    if (found == m_das.end())
        throw BadDeviceAbstractionException(daId, 0, 0);
    return found->second;
}

ULong OxaObject::getDAId(const OxaString& name)
{
    auto found = m_daNames.find(name);
    if (found == m_daNames.end())
        throw BadDeviceAbstractionException(0, 0, 0);
    return found->second;
}

DeviceAbstraction* OxaObject::getDAByName(const OxaString& name)
{
    return getDA(getDAId(name));
}

// The exception reports the wanted and the actual interface id; getDA passes 0 for both, having
// nothing to compare.
DeviceAbstraction* OxaObject::getDAOfType(ULong daId, ULong interfaceId)
{
    DeviceAbstraction* da = getDA(daId);
    const ULong actual = da->getInterfaceId();
    if (actual != interfaceId)
        throw BadDeviceAbstractionException(daId, interfaceId, actual);
    return da;
}

bool OxaObject::hasDA(ULong daId)
{
    return m_das.count(daId) != 0;
}

bool OxaObject::hasDAName(const OxaString& name)
{
    return m_daNames.count(name) != 0;
}

void OxaObject::listDAs(DAList& target)
{
    target.clear();
    for (auto& entry : m_das)
        target.emplace_back(entry.first, entry.second);
}

// Passes over the access table for session user id 1 and for a requester equal to this object's
// cached address. The second case therefore depends on updateAddress having run.
bool OxaObject::isAllPowerful(const GlobalAddress& requester) const
{
    return requester.getSession().getUserId() == 1 || requester == m_address;
}

ULong OxaObject::getAccessRights(const GlobalAddress& requester)
{
    if (isAllPowerful(requester))
        return 0xFFFFFFFFu;
    return m_accessTable.getObjectRights(requester.getSession().getUserId(), 0xFFFFFFFFu);
}

// All bits of mask must be granted: if the table answers 0x1 for a mask of 0x3, the result is
// false.
bool OxaObject::hasAccessRights(const GlobalAddress& requester, ULong mask)
{
    if (isAllPowerful(requester))
        return true;
    return m_accessTable.getObjectRights(requester.getSession().getUserId(), mask) == mask;
}

// The table is asked for the read and write bits alone, while an all-powerful requester gets all
// 32 bits, so test single bits and do not compare the whole result.
ULong OxaObject::getSvAccessRights(const GlobalAddress& requester, UWord svId)
{
    if (isAllPowerful(requester))
        return 0xFFFFFFFFu;
    return m_accessTable.getSvRights(requester.getSession().getUserId(), svId, RightReadSv | RightWriteSv);
}

bool OxaObject::hasSvAccessRights(const GlobalAddress& requester, UWord svId, ULong mask)
{
    if (isAllPowerful(requester))
        return true;
    return m_accessTable.getSvRights(requester.getSession().getUserId(), svId, mask) == mask;
}

bool OxaObject::isActive()
{
    return m_active;
}

// Sets the flag through the whole subtree at the time of the call. A child added later keeps its
// own flag until the next call.
void OxaObject::setActive(bool active)
{
    m_active = active;
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->setActive(active);
    }
}

bool OxaObject::isRecalling()
{
    return m_recalling;
}

void OxaObject::setRecalling(bool recalling)
{
    m_recalling = recalling;
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->setRecalling(recalling);
    }
}

// Does nothing but hand the time on, so an override that does not call this cuts its subtree off
// from ticks.
void OxaObject::tick(ULong elapsedMs)
{
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->tick(elapsedMs);
    }
}

void OxaObject::onSvEvent(UWord, SVBase*)
{
}

void OxaObject::onFilterEvent(SVBase*, ULong&)
{
}

// Without a structure name keeps the value it came with.
void OxaObject::getStructureInfo(UWord memberId, OxaString& name)
{
    if (m_structure)
        m_structure->getSvName(memberId, name);
}

// ---- callbacks ----

void OxaObject::invalidateCallbackCaches()
{
    // An erased entry would leave the cached iterators dangling, so each change of m_callbacks
    // must be followed by this call under the lock.
    m_keyedCacheValid = false;
    m_keyedCache = CallbackRange(m_callbacks.end(), m_callbacks.end());
}

void OxaObject::addCallback(ObjectCallback* callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    // Adding a callback twice to the same object is harmless, but one that sits on another object
    // must be removed there first.
    if (callback->m_object == this)
        return;
    if (callback->m_object)
        throw KstException("Callback already part of a OxaObject");
    // The rising order number separates callbacks with the same key and lets findSvCallbacks bound
    // them by number.
    CallbackEntry entry{callback->hasSvId(), callback->getSvId(), callback, ++m_callbackOrder};
    m_callbacks.insert(entry);
    callback->m_object = this;
    callback->m_filedHasSvId = entry.hasSvId;
    callback->m_filedSvId = entry.svId;
    callback->m_filedOrder = entry.order;
    // A disabled callback is filed but not counted; m_enabledCallbacks holds the enabled ones for
    // each key.
    if (callback->isEnabled())
        ++m_enabledCallbacks[CallbackKey(entry.hasSvId, entry.svId)];
    invalidateCallbackCaches();
    onCallbackEnabled(callback, callback->isEnabled());
}

void OxaObject::removeCallback(ObjectCallback* callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    // Removing a callback that is not on this object does nothing, so a second removal does no
    // harm.
    if (callback->m_object != this)
        return;
    // Filed under the key it had when added; the virtual key queries may no
    // longer answer while the callback is being destroyed.
    const CallbackEntry key{callback->m_filedHasSvId, callback->m_filedSvId, callback, callback->m_filedOrder};
    const CallbackSet::iterator position = m_callbacks.find(key);
    if (position == m_callbacks.end() || position->callback != callback)
        return;
    // Erasing would invalidate the iterator of any walk standing on this entry, so those cursors
    // move on first.
    for (WalkCursor* cursor = m_walks; cursor; cursor = cursor->next) {
        if (cursor->position == position) {
            ++cursor->position;
            cursor->advanced = true;
        }
    }
    m_callbacks.erase(position);
    if (callback->isEnabled())
        countEnabledChange(*callback, false);
    invalidateCallbackCaches();
    // The callback still points to this object while the handler runs. The pointer is cleared on
    // both ways out, so a failing handler cannot leave it tied to a set it has left.
    try {
        onCallbackEnabled(callback, callback->isEnabled());
    } catch (...) {
        callback->m_object = nullptr;
        throw;
    }
    callback->m_object = nullptr;
}

OxaObject::CallbackRange OxaObject::findSvCallbacks(UWord svId)
{
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    // Only a range with entries is ever cached, so first can be read here.
    if (m_keyedCacheValid && m_keyedCache.first->svId == svId)
        return m_keyedCache;
    // The two probes enclose one key by order number: for SV 4 they run from {true, 4, 0} to
    // {true, 4, maximum}, and each callback filed for SV 4 lies between them.
    const CallbackEntry first{true, svId, nullptr, 0};
    const CallbackEntry last{true, svId, nullptr, std::numeric_limits<std::uint64_t>::max()};
    CallbackRange range(m_callbacks.lower_bound(first), m_callbacks.upper_bound(last));
    if (range.first != range.second) {
        m_keyedCache = range;
        m_keyedCacheValid = true;
    }
    return range;
}

// Counts the enabled callbacks filed under the same key as this one, and gives 0 when there are
// none.
ULong OxaObject::countEnabledCallbacks(const ObjectCallback& callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    const auto found = m_enabledCallbacks.find(CallbackKey(callback.m_filedHasSvId, callback.m_filedSvId));
    return found == m_enabledCallbacks.end() ? 0 : found->second;
}

void OxaObject::countEnabledChange(const ObjectCallback& callback, bool enabled)
{
    std::lock_guard<std::recursive_mutex> guard(m_callbackLock);
    const CallbackKey key(callback.m_filedHasSvId, callback.m_filedSvId);
    if (enabled) {
        ++m_enabledCallbacks[key];
        return;
    }
    // A key without an entry is ignored, so the unsigned count cannot fall below 0. A count that
    // reaches 0 is erased, which keeps the map to keys in use.
    const auto found = m_enabledCallbacks.find(key);
    if (found != m_enabledCallbacks.end() && --found->second == 0)
        m_enabledCallbacks.erase(found);
}

OxaObject::CallbackSet::iterator OxaObject::genericBegin(UWord)
{
    // Generic entries stand at the front of the set, so their walk starts here and ends at the
    // first entry isGeneric rejects.
    return m_callbacks.begin();
}

OxaObject::CallbackSet::iterator OxaObject::keyedBegin(UWord svId)
{
    // With no callback for this SV the iterator stands on some other entry or at the end; the
    // range test in walk then stops at once.
    return findSvCallbacks(svId).first;
}

OxaObject::CallbackSet::iterator OxaObject::wholeBegin(UWord)
{
    return m_callbacks.begin();
}

// Calls the entries from start on for as long as inRange accepts them; call returns true to end
// the walk early. With collect, exceptions are stored and the walk goes on; without it the first
// one leaves the walk and the remaining callbacks are not asked.
template <class Match, class Call>
void OxaObject::walk(CallbackSet::iterator (OxaObject::*start)(UWord), UWord svId, Match inRange, bool skipDisabled,
                     std::exception_ptr* collect, Call call)
{
    std::unique_lock<std::recursive_mutex> lock(m_callbackLock);
    // Declared after the lock and so destroyed before it, which takes the cursor off the list
    // while the mutex is still held.
    WalkCursor cursor(*this);
    cursor.position = (this->*start)(svId);
    // The range end is read again before every step: callbacks may be added
    // or removed by the callbacks being called.
    while (cursor.position != m_callbacks.end() && inRange(*cursor.position)) {
        ObjectCallback* callback = cursor.position->callback;
        cursor.advanced = false;
        // Released during the call so that other threads can add or remove callbacks meanwhile.
        // From here until the lock is taken again the cursor may be moved by removeCallback.
        lock.unlock();
        bool stop = false;
        if (!skipDisabled || callback->isEnabled()) {
            if (collect) {
                try {
                    stop = call(callback);
                } catch (...) {
                    if (!*collect)
                        *collect = std::current_exception();
                }
            } else {
                stop = call(callback);
            }
        }
        lock.lock();
        if (stop)
            break;
        // With entries A, B and C, if B removes itself while it runs, the cursor already stands on
        // C; stepping again would skip C.
        if (!cursor.advanced)
            ++cursor.position;
    }
}

namespace {

bool isGeneric(const OxaObject::CallbackEntry& entry)
{
    return !entry.hasSvId && entry.svId == 0;
}

struct KeyedTo
{
    UWord svId;
    bool operator()(const OxaObject::CallbackEntry& entry) const { return entry.hasSvId && entry.svId == svId; }
};

bool anyEntry(const OxaObject::CallbackEntry&)
{
    return true;
}

} // namespace

void OxaObject::notifySvChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source)
{
    // Every subscriber hears of a stored value even when one of them fails.
    std::exception_ptr first;
    auto call = [&](ObjectCallback* callback) {
        callback->svChanged(object, sv, changed, source);
        return false;
    };
    // Generic callbacks hear first. Keyed ones are asked only for this object's own SVs, because
    // SV ids repeat between objects: a change of a child's SV 3 must not reach a callback keyed to
    // SV 3 here.
    walk(&OxaObject::genericBegin, 0, isGeneric, true, &first, call);
    if (object == this)
        walk(&OxaObject::keyedBegin, sv->getId(), KeyedTo{sv->getId()}, true, &first, call);
    if (first)
        std::rethrow_exception(first);
}

// Passes no collector, so a callback can refuse the change by throwing, and the callbacks after it
// are not asked. The value goes by reference, so each callback sees what earlier ones made of it.
void OxaObject::notifyValidateSv(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester)
{
    auto call = [&](ObjectCallback* callback) {
        callback->validateSvChange(object, sv, value, requester);
        return false;
    };
    walk(&OxaObject::genericBegin, 0, isGeneric, true, nullptr, call);
    if (object == this)
        walk(&OxaObject::keyedBegin, sv->getId(), KeyedTo{sv->getId()}, true, nullptr, call);
}

void OxaObject::notifySvAttributeChanged(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester)
{
    std::exception_ptr first;
    // Walks the whole set, so callbacks keyed to other SVs are called as well and must look at sv
    // themselves.
    walk(&OxaObject::wholeBegin, 0, anyEntry, true, &first, [&](ObjectCallback* callback) {
        callback->svAttributeChanged(object, sv, code, requester);
        return false;
    });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::notifyAttributeChanged(OxaObject* object, AttributeBase* attribute, const GlobalAddress& requester)
{
    std::exception_ptr first;
    walk(&OxaObject::wholeBegin, 0, anyEntry, true, &first, [&](ObjectCallback* callback) {
        callback->attributeChanged(object, attribute, requester);
        return false;
    });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::notifyObjectEvent(OxaObject* object, ULong firstValue, ULong secondValue)
{
    std::exception_ptr first;
    walk(&OxaObject::wholeBegin, 0, anyEntry, true, &first, [&](ObjectCallback* callback) {
        callback->objectEvent(object, firstValue, secondValue);
        return false;
    });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::notifyChildAdded(OxaObject* object, OxaObject* child, bool flag)
{
    std::exception_ptr first;
    // Only generic callbacks learn of new children; those keyed to an SV do not.
    walk(&OxaObject::genericBegin, 0, isGeneric, true, &first, [&](ObjectCallback* callback) {
        callback->childAdded(object, child, flag);
        return false;
    });
    if (first)
        std::rethrow_exception(first);
}

// ---- propagation ----

void OxaObject::onSvChange(SVBase* sv, bool changed, const GlobalAddress& source)
{
    std::exception_ptr first;
    collecting(first, [&] { notifySvChanged(this, sv, changed, source); });
    // A sensor's change stays with this object's callbacks and is not reported to the parent.
    if (!sv->isSensor())
        collecting(first, [&] { getParent()->onChildSvChange(this, sv, changed, source); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onChildSvChange(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source)
{
    std::exception_ptr first;
    // The object where the change began is passed on unchanged at each level, so a callback higher
    // up can tell whose SV it was.
    collecting(first, [&] { notifySvChanged(object, sv, changed, source); });
    collecting(first, [&] { getParent()->onChildSvChange(object, sv, changed, source); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::validateSvChange(SVBase* sv, OxaValue& value, const GlobalAddress& requester)
{
    // This object's callbacks go before the parent's, so the levels above judge the value as
    // altered here. An exception at any level ends the chain.
    notifyValidateSv(this, sv, value, requester);
    getParent()->validateChildSvChange(this, sv, value, requester);
}

void OxaObject::validateChildSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester)
{
    notifyValidateSv(object, sv, value, requester);
    getParent()->validateChildSvChange(object, sv, value, requester);
}

bool OxaObject::isSvLocked(SVBase* sv, const GlobalAddress& requester)
{
    // Asks generic callbacks, then those keyed to this SV, then the parent; the first one that
    // reports a lock settles the answer and the rest are not asked.
    bool locked = queryGenericLocks(this, sv, requester);
    // Keyed callbacks are asked whether enabled or not.
    if (!locked)
        walk(&OxaObject::keyedBegin, sv->getId(), KeyedTo{sv->getId()}, false, nullptr, [&](ObjectCallback* callback) {
            locked = callback->isSvLocked(this, sv, requester);
            return locked;
        });
    if (locked)
        return true;
    return getParent()->isChildSvLocked(this, sv, requester);
}

bool OxaObject::queryGenericLocks(OxaObject* object, SVBase* sv, const GlobalAddress& requester)
{
    bool locked = false;
    // A disabled generic callback is passed over and so cannot lock anything.
    walk(&OxaObject::genericBegin, 0, isGeneric, true, nullptr, [&](ObjectCallback* callback) {
        locked = callback->isSvLocked(object, sv, requester);
        return locked;
    });
    return locked;
}

bool OxaObject::isChildSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester)
{
    if (queryGenericLocks(object, sv, requester))
        return true;
    return getParent()->isChildSvLocked(object, sv, requester);
}

void OxaObject::onSvAttributeChange(SVBase* sv, UWord code, const GlobalAddress& requester)
{
    std::exception_ptr first;
    collecting(first, [&] { notifySvAttributeChanged(this, sv, code, requester); });
    // Unlike a value change, an attribute change of a sensor SV also goes to the parent.
    collecting(first, [&] { getParent()->onChildSvAttributeChange(this, sv, code, requester); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onChildSvAttributeChange(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester)
{
    std::exception_ptr first;
    collecting(first, [&] { notifySvAttributeChanged(object, sv, code, requester); });
    collecting(first, [&] { getParent()->onChildSvAttributeChange(object, sv, code, requester); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onAttributeChange(UWord attributeId, AttributeBase* attribute, const GlobalAddress& requester)
{
    std::exception_ptr first;
    collecting(first, [&] { notifyAttributeChanged(this, attribute, requester); });
    collecting(first, [&] { getParent()->onChildAttributeChange(this, attributeId, attribute, requester); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onChildAttributeChange(OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                       const GlobalAddress& requester)
{
    std::exception_ptr first;
    collecting(first, [&] { notifyAttributeChanged(object, attribute, requester); });
    collecting(first, [&] { getParent()->onChildAttributeChange(object, attributeId, attribute, requester); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onObjectEvent(ULong firstValue, ULong secondValue)
{
    std::exception_ptr first;
    collecting(first, [&] { notifyObjectEvent(this, firstValue, secondValue); });
    collecting(first, [&] { getParent()->onChildObjectEvent(this, firstValue, secondValue); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onChildObjectEvent(OxaObject* object, ULong firstValue, ULong secondValue)
{
    std::exception_ptr first;
    collecting(first, [&] { notifyObjectEvent(object, firstValue, secondValue); });
    collecting(first, [&] { getParent()->onChildObjectEvent(object, firstValue, secondValue); });
    if (first)
        std::rethrow_exception(first);
}

void OxaObject::onCallbackEnabled(ObjectCallback* callback, bool enabled)
{
    // Only a tree counts its callbacks; a loose object has no one to tell,
    // and a callback leaving it from its destructor must not fail.
    if (m_parent)
        m_parent->onChildCallbackEnabled(this, callback, enabled);
}

void OxaObject::onChildCallbackEnabled(OxaObject* object, ObjectCallback* callback, bool enabled)
{
    // Ends quietly at an object without a parent, and where the parent has the same id, as with an
    // object entered as its own child; without that test the call would repeat forever.
    if (m_parent && m_parent->getId() != m_id)
        m_parent->onChildCallbackEnabled(object, callback, enabled);
}

void OxaObject::onParameterChange(ULong daId, ULong parameterId, const DAParameterIndex& index,
                                  DAParameterBase* parameter)
{
    // Changes of sensor parameters stop here, while the rest climb through parameterChanged with
    // this object named as their source.
    if (!parameter->isSensor())
        parameterChanged(this, daId, parameterId, index, parameter);
}

void OxaObject::parameterChanged(OxaObject* object, ULong daId, ULong parameterId, const DAParameterIndex& index,
                                 DAParameterBase* parameter)
{
    // Tells no callbacks at this level; the change goes straight up until a class overrides this.
    getParent()->parameterChanged(object, daId, parameterId, index, parameter);
}

} // namespace Kst

/*
 * Brings a node in line with a design, taking the virtual devices in list order and their objects
 * from parent to child. What exists with the right class is updated, what is missing is created,
 * and an object of another class is replaced; with creation switched off, the last two cases throw
 * instead. Nothing is rolled back, so whatever was handled before a failure keeps its changes.
 * Each level adds its context to the exception on the way up, which locates the failing record.
 */
#include "parsers/DeviceDesign.h"

#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"
#include "statevars/SVBase.h"

#include <exception>
#include <memory>
#include <set>
#include <vector>

namespace Kst {

namespace {

// Adds the context line to a failure, turning failures of other kinds into
// the object model's own exception.
template <class Action>
void withContext(const OxaString& context, Action action)
{
    try {
        action();
    } catch (KstException& failure) {
        // Caught by reference and rethrown with a bare throw, so the same exception object travels
        // on with its type and the context it has gathered so far.
        failure.addContext(context);
        throw;
    } catch (const std::exception& failure) {
        KstException wrapped(failure.what());
        wrapped.addContext(context);
        throw wrapped;
    }
}

// A key by id is used directly; a key by name is first resolved to an id on this object.
SVBase* findSv(OxaObject& object, const StateVariableValue& key)
{
    const InternalAddress internal;
    if (key.isById())
        return object.getSv(static_cast<UWord>(key.getId()), internal);
    return object.getSv(object.getSvId(key.getName(), internal, true), internal);
}

// Values are set one after another with the value's text as context; when one fails, those before
// it stay set.
void applySvValues(OxaObject& object, const OxaObjectSettings& settings)
{
    for (const auto& entry : settings.getSvValues()) {
        withContext(entry.second.getText(),
                    [&] { findSv(object, entry.first)->setOxaValue(entry.second, InternalAddress(), false); });
    }
}

// Makes the same lookups as applySvValues but drops the result, so it changes no value and only a
// lookup that throws has an effect.
void checkSvValues(OxaObject& object, const OxaObjectSettings& settings)
{
    for (const auto& entry : settings.getSvValues())
        withContext(entry.second.getText(), [&] { findSv(object, entry.first); });
}

void applyDASettings(OxaObject& object, const OxaObjectSettings& settings)
{
    for (const auto& entry : settings.getDASettingsMap()) {
        const ULong daId = entry.first.isById() ? entry.first.getId() : object.getDAId(entry.first.getName());
        object.getDA(daId)->setProperties(entry.second);
    }
}

// The object and every object below it.
void collectSubtree(OxaObject& object, std::vector<OxaObject*>& target)
{
    target.push_back(&object);
    OxaObject::ObjectList children;
    object.listObjects(children, InternalAddress());
    for (const auto& child : children) {
        // An object may list itself among its objects; without this test the recursion would not
        // end.
        if (child.second != &object)
            collectSubtree(*child.second, target);
    }
}

// Whether an object outside the subtree of the given one lists a device
// abstraction that the subtree owns and will delete with it. DAs kept in the
// device's register outlive their objects and are not counted.
bool hasOutsideDAReferences(Node& node, OxaObject& object)
{
    std::vector<OxaObject*> subtree;
    collectSubtree(object, subtree);
    const std::set<OxaObject*> inside(subtree.begin(), subtree.end());
    std::set<DeviceAbstraction*> kept;
    // Collected first so that the ownership test below can leave out abstractions that survive the
    // removal of their object.
    for (const auto& entry : object.getDevice()->getDeviceAbstractions())
        kept.insert(entry.second.get());
    std::set<DeviceAbstraction*> owned;
    for (OxaObject* member : subtree) {
        OxaObject::DAList das;
        member->listDAs(das);
        for (const auto& da : das) {
            // A member may list an abstraction whose parent is another object. It counts once that
            // parent is itself a member of the subtree and lists it.
            if (da.second->getParentPO() == member && !kept.count(da.second))
                owned.insert(da.second);
        }
    }
    // With nothing owned there is nothing to lose, which saves walking every VD of the node.
    if (owned.empty())
        return false;

    std::vector<UByte> vdIds;
    node.listVDs(vdIds, InternalAddress());
    for (UByte vdId : vdIds) {
        std::vector<OxaObject*> objects;
        collectSubtree(*node.getVD(vdId, InternalAddress()), objects);
        for (OxaObject* other : objects) {
            // References from within the subtree do not matter, since those objects go away
            // together with the abstraction.
            if (inside.count(other))
                continue;
            OxaObject::DAList das;
            other->listDAs(das);
            for (const auto& da : das) {
                if (owned.count(da.second))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

void DeviceDesign::instantiate(Node& node)
{
    for (DesignVDInstance& instance : m_instances)
        instantiateVD(node, instance);
}

void DeviceDesign::instantiateStrict(Node& node)
{
    struct Restore
    {
        // The first initialiser binds this reference to the member, the second copies its value
        // before it is cleared. The destructor then restores it on a normal return and on an
        // exception alike.
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{m_createMissing, m_createMissing};
    m_createMissing = false;
    instantiate(node);
}

void DeviceDesign::instantiateVD(Node& node, DesignVDInstance& instance)
{
    try {
        const InternalAddress internal;
        const UByte vdId = instance.getVdId();
        const OxaObjectSettings& settings = instance.getSettings();
        if (!node.hasVD(vdId, internal)) {
            if (!m_createMissing)
                throw KstException("Cannot create vd in config");
            const UWord classId = static_cast<UWord>(instance.getClassId());
            // VD 0 is created under the name Node, whatever name the design gives it.
            const OxaString name = vdId == 0 ? OxaString("Node") : instance.getName();
            std::unique_ptr<VD> created =
                settings.hasDefinition()
                    ? VDFactory::createVDWithStructure(vdId, classId, name, &settings.getStructure())
                    : VDFactory::createVD(vdId, classId, name);
            // Taken before the move, because created is empty once the node owns the VD.
            VD* vd = created.get();
            node.addVD(std::move(created));
            vd->init(settings);
            if (vdId == 0)
                node.createAttributes(settings);
        }
        // Looked up again so that new and existing VDs share the steps below. A new VD therefore
        // gets its values applied after init, unlike a new object, whose keys are only checked.
        VD* vd = node.getVD(vdId, internal);
        vd->addWires(instance.getWires());
        vd->applyUserPermissions(settings);
        applySvValues(*vd, settings);
        for (DesignObjectInstance& child : instance.getChildren())
            instantiateObject(*vd, child, node);
    } catch (KstException& failure) {
        failure.addContext(instance.getLocation());
        failure.addContext("IN FILE : " + m_source);
        throw;
    }
}

void DeviceDesign::instantiateObject(OxaObject& parent, DesignObjectInstance& instance, Node& node)
{
    // Nested calls each add a line, innermost first: a failure in B below A reports B, then A,
    // then the VD's location and file.
    withContext(instance.getLocation() + " Failed on child: " + instance.getName(), [&] {
        const InternalAddress internal;
        VD* vd = node.getVD(parent.getAddress().getVdNumber(), internal);
        const ULong id = static_cast<ULong>(instance.getId());
        const UWord classId = static_cast<UWord>(instance.getClassId());
        const OxaObjectSettings& settings = instance.getSettings();

        // The search goes through the VD and does not consult parent, so a match is updated where
        // it is and not moved below parent.
        OxaObject* object = vd->hasObject(id, internal) ? vd->getObject(id, internal) : nullptr;
        if (object && object->getClassId() != classId) {
            if (!m_createMissing)
                throw KstException("Cannot create object in config");
            // Must come before removeChild, so that a refusal leaves the old object in place.
            if (hasOutsideDAReferences(node, *object))
                throw KstException("Cannot replace object " + object->getName()
                                   + ": other objects hold references to its device abstractions");
            object->getParent()->removeChild(id);
            // Sends the flow into the creating branch below; the old pointer must not be used
            // after the removal.
            object = nullptr;
        }

        if (object) {
            object->applyUserPermissions(settings);
            applySvValues(*object, settings);
            applyDASettings(*object, settings);
        } else {
            if (!m_createMissing)
                throw KstException("Cannot create object in config");
            std::unique_ptr<OxaObject> created =
                settings.hasDefinition() ? OxaObjectFactory::createObjectWithStructure(id, classId, instance.getName(),
                                                                                       &settings.getStructure())
                                         : OxaObjectFactory::createObject(id, classId, instance.getName(), true);
            object = created.get();
            parent.addChild(std::move(created));
            object->init(settings);
            // The values went in through init, so here the keys are only looked up, and one that
            // cannot be resolved is reported with its value's text.
            checkSvValues(*object, settings);
        }

        object->addWires(instance.getWires());
        // Children come last because each needs this object in place as its parent.
        for (DesignObjectInstance& child : instance.getChildren())
            instantiateObject(*object, child, node);
    });
}

} // namespace Kst

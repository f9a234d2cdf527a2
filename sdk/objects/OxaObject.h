#pragma once

#include "addresses/GlobalAddress.h"
#include "addresses/InternalAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "addresses/NetObjectAddress.h"
#include "base/Exceptions.h"
#include "definitions/ScriptVariableContext.h"
#include "objects/DALayout.h"
#include "objects/NameLess.h"
#include "objects/OxaObjectPort.h"
#include "objects/Wire.h"
#include "objects/WireEnd.h"
#include "statevars/AttributeBase.h"
#include "statevars/SVBase.h"
#include "users/AccessTable.h"
#include "values/ContainerSerializers.h"
#include "values/FastOxaValue.h"
#include "values/ObjectOutput.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace Kst {

class DAParameterBase;
class DAParameterIndex;
class BindingCallback;
class Device;
class DeviceAbstraction;
class ObjectCallback;
class OxaObjectSettings;
class OxaStream;
class OxaObjectStructureBase;
class SVVisitor;

// The processing object: a node of a device model's tree that owns state
// variables, attributes, device abstractions and child objects, and through
// which every read, change and notification of them passes.
class OxaObject : public ScriptVariableContext
{
public:
    // Right masks of the access table.
    static constexpr ULong RightSee = AccessTable::SeeObject;
    static constexpr ULong RightChangeAttributes = AccessTable::ChangeAttributes;
    static constexpr ULong RightReadSv = AccessTable::ReadSv;
    static constexpr ULong RightWriteSv = AccessTable::WriteSv;

    typedef std::vector<std::pair<ULong, OxaObject*>> ObjectList;
    typedef std::vector<std::pair<UWord, SVBase*>> SvList;
    typedef std::vector<std::pair<UWord, AttributeBase*>> AttributeList;
    typedef std::vector<std::pair<ULong, DeviceAbstraction*>> DAList;

    // One registered callback with the key it was filed under; the key is
    // taken once at registration because it must not change meanwhile.
    struct CallbackEntry
    {
        bool hasSvId;
        UWord svId;
        ObjectCallback* callback;
        // Registration sequence: keeps equal keys in the order they were added
        // and finds one entry without walking its key mates.
        std::uint64_t order;
    };
    struct CallbackOrder
    {
        bool operator()(const CallbackEntry& a, const CallbackEntry& b) const
        {
            if (a.hasSvId != b.hasSvId)
                return !a.hasSvId;
            if (a.svId != b.svId)
                return a.svId < b.svId;
            return a.order < b.order;
        }
    };
    // Generic callbacks first, then keyed ones by SV id; equal keys keep
    // the order in which they were added.
    typedef std::set<CallbackEntry, CallbackOrder> CallbackSet;
    typedef std::pair<CallbackSet::iterator, CallbackSet::iterator> CallbackRange;

    // The object keeps its own copy of the structure; the caller keeps its.
    OxaObject(ULong objectId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure);
    // For an object about to be read from a stream.
    explicit OxaObject(UWord classId);
    OxaObject(const OxaObject&) = delete;
    OxaObject& operator=(const OxaObject&) = delete;
    ~OxaObject() override;

    // Script variable context: attributes, then SVs; lookups continue at the parent.
    ScriptVariableContext* getParentContext() override;
    OxaValue getVariable(const OxaString& name) override;
    bool hasVariable(const OxaString& name) override;

    // Ports, layouts and wires; a port's position in its list is its index.
    void addInputPort(const OxaObjectPort& port);
    void addOutputPort(const OxaObjectPort& port);
    ULong indexOfInputPort(const OxaString& name) const;
    ULong indexOfOutputPort(const OxaString& name) const;
    OxaObjectPort& getInputPort(const OxaString& name);
    OxaObjectPort& getOutputPort(const OxaString& name);
    const std::vector<OxaObjectPort>& getInputPorts() const { return m_inputPorts; }
    const std::vector<OxaObjectPort>& getOutputPorts() const { return m_outputPorts; }
    void addLayout(const DALayout& layout);
    const std::vector<DALayout>& getLayouts() const { return m_layouts; }
    void addWire(const Wire& wire);
    void addWires(const std::vector<Wire>& wires);
    const std::vector<Wire>& getWires() const { return m_wires; }
    // Enters, for every fed port of this subtree, the end that feeds it.
    void resolveWires(std::map<WireEnd, WireEnd>& target);

    // The object record with its subtree; readers follow the stream's format
    // version, writers always write the current one.
    virtual void write(OxaStream& stream);
    virtual void read(OxaStream& stream);
    virtual void readWithDevice(OxaStream& stream, Device* device);
    void readAsCopy(OxaStream& stream, ULong newId, const OxaString& newName, Device* device);

    // Initialisation and bulk refresh.
    virtual void init(const OxaObjectSettings& settings);
    void addAttribute(std::unique_ptr<AttributeBase> attribute, const OxaObjectSettings& settings);
    void initChildren();
    virtual void rebuild();
    virtual void saveSettings(OxaObjectSettings& settings);
    void refreshSvs(bool recursive);
    void setSvsEnabled(bool enabled, bool recursive);
    virtual void refreshDeviceAbstractions(bool recursive);
    void applyUserPermissions(const OxaObjectSettings& settings);
    virtual OxaString getClassName();

    // Bindings of SVs to DA parameter elements; the object owns them.
    void bindSv(UWord svId, ULong daId, ULong parameterId, const OxaString& script, bool rawCopy, bool onChange,
                const DAParameterIndex& index);
    void bindSvByParameterName(UWord svId, ULong daId, const OxaString& parameterName, const OxaString& script,
                               bool rawCopy, bool onChange, const DAParameterIndex& index);
    void bindSvByNames(const OxaString& svName, const OxaString& daName, const OxaString& parameterName,
                       const OxaString& script, bool rawCopy, bool onChange, const DAParameterIndex& index);
    // The names the script functions use for the same two operations.
    void addBinding(UWord svId, ULong daId, ULong parameterId, const OxaString& script, bool rawCopy, bool onChange,
                    const DAParameterIndex& index)
    {
        bindSv(svId, daId, parameterId, script, rawCopy, onChange, index);
    }
    void addBindingByName(const OxaString& svName, const OxaString& daName, const OxaString& parameterName,
                          const OxaString& script, bool rawCopy, bool onChange, const DAParameterIndex& index)
    {
        bindSvByNames(svName, daName, parameterName, script, rawCopy, onChange, index);
    }
    const std::vector<std::unique_ptr<BindingCallback>>& getBindings() const { return m_bindings; }
    void deleteBindings();

    // Sensor reads.
    void startSensorRead(ULong daId, ULong parameterId, const DAParameterIndex& index);
    virtual void startSensorReadByName(const OxaString& daName, const OxaString& parameterName,
                                       const DAParameterIndex& index);

    // Attribute setters that check right 2 of the requester.
    void setAttributeText(UWord attributeId, const OxaString& text, const GlobalAddress& requester);
    void setAttributeDouble(UWord attributeId, double value, const GlobalAddress& requester);
    void setAttributeValue(UWord attributeId, const OxaValue& value, const GlobalAddress& requester);

    // The object's own property values over those of its structure.
    void setProperty(const OxaString& name, const OxaValue& value);
    virtual OxaValue getProperty(const OxaString& name, const OxaValue& fallback);
    virtual void getProperties(PropertyMap& target);

    // Identity and address.
    ULong getId() const { return m_id; }
    UWord getClassId() const { return m_classId; }
    const OxaString& getName() const { return m_name; }
    const NetObjectAddress& getObjectAddress() const { return m_address; }
    virtual void fillAddress(NetObjectAddress& address);
    virtual LocalObjectAddress getAddress();
    void updateAddress();
    virtual Device* getDevice();

    // Tree.
    OxaObject* getParent() const;
    void setParent(OxaObject* parent);
    // A child refused (duplicate id or name, or by an index above) is destroyed.
    void addChild(std::unique_ptr<OxaObject> child);
    void removeChild(ULong objectId);
    void deleteChildren();
    virtual void changeChildId(ULong oldId, ULong newId);
    virtual void renameChild(const OxaString& oldName, const OxaString& newName);
    void rename(const OxaString& newName);
    void changeId(ULong newId);
    // Whether this object keeps the index of the objects below it (a VD).
    virtual bool keepsObjectIndex() const { return false; }
    virtual void onChildAdded(OxaObject* child);
    virtual void onChildRemoved(OxaObject* child);
    virtual void onChildIdChanged(ULong oldId, ULong newId);
    virtual void onChildRenamed(const OxaString& oldName, const OxaString& newName);

    // Paths as consoles write them: \\VD\Object\Child.
    virtual void writePath(std::ostream& stream);
    static OxaString getPath(OxaObject& object);
    static OxaString getSvPath(OxaObject& object, UWord svId);
    static OxaString getAttributePath(OxaObject& object, UWord attributeId);

    // Lookup of children; a hidden child fails like a missing one.
    virtual OxaObject* getObject(ULong objectId, const GlobalAddress& requester);
    virtual OxaObject* getObjectByName(const OxaString& name, const GlobalAddress& requester, bool exact);
    virtual bool hasObject(ULong objectId, const GlobalAddress& requester);
    virtual bool hasObjectNamed(const OxaString& name, const GlobalAddress& requester, bool exact);
    void listObjects(ObjectList& target, const GlobalAddress& requester);

    // State variables; a refused SV (duplicate id or name) is destroyed.
    void addSv(std::unique_ptr<SVBase> sv);
    void addSv(std::unique_ptr<SVBase> sv, const OxaString& name);
    void addSvAlias(SVBase* sv, const OxaString& alias);
    virtual SVBase* getSv(UWord svId, const GlobalAddress& requester);
    virtual bool hasSv(UWord svId, const GlobalAddress& requester);
    virtual UWord getSvId(const OxaString& name, const GlobalAddress& requester, bool exact);
    virtual bool hasSvNamed(const OxaString& name, const GlobalAddress& requester, bool exact);
    void listSvs(SvList& target, const GlobalAddress& requester);
    void listSensorSvs(SvList& target, const GlobalAddress& requester);
    virtual void visitSvs(SVVisitor& visitor);

    // Attributes (no rights check on lookup).
    // A refused attribute (duplicate id or name) is destroyed.
    virtual void addAttributeObject(std::unique_ptr<AttributeBase> attribute);
    // Takes the attribute out of the object and hands it to the caller;
    // BadAttributeException when absent.
    std::unique_ptr<AttributeBase> detachAttribute(UWord attributeId);
    virtual AttributeBase* getAttribute(UWord attributeId);
    virtual UWord getAttributeId(const OxaString& name);
    virtual bool hasAttribute(UWord attributeId);
    virtual bool hasAttributeNamed(const OxaString& name);
    void listAttributes(AttributeList& target, const GlobalAddress& requester);

    // Device abstractions.
    // A DA the object owns (destroyed with it or on rebuild; also when refused).
    void addDA(ULong daId, const OxaString& name, std::unique_ptr<DeviceAbstraction> da);
    // A DA owned elsewhere (the device or an ancestor) that the object only lists.
    void addDA(ULong daId, const OxaString& name, DeviceAbstraction* da);
    DeviceAbstraction* getDA(ULong daId);
    ULong getDAId(const OxaString& name);
    DeviceAbstraction* getDAByName(const OxaString& name);
    DeviceAbstraction* getDAOfType(ULong daId, ULong interfaceId);
    bool hasDA(ULong daId);
    bool hasDAName(const OxaString& name);
    void listDAs(DAList& target);

    // Access rights: user 1 and the object acting on itself hold every right.
    virtual ULong getAccessRights(const GlobalAddress& requester);
    virtual bool hasAccessRights(const GlobalAddress& requester, ULong mask);
    virtual ULong getSvAccessRights(const GlobalAddress& requester, UWord svId);
    virtual bool hasSvAccessRights(const GlobalAddress& requester, UWord svId, ULong mask);
    AccessTable& getAccessTable() { return m_accessTable; }

    // Flags and tick; the setters reach the whole subtree.
    virtual bool isActive();
    virtual void setActive(bool active);
    virtual bool isRecalling();
    virtual void setRecalling(bool recalling);
    virtual void tick(ULong elapsedMs);

    // Hooks of the SV read and flag paths; the base changes nothing.
    virtual void onSvEvent(UWord svId, SVBase* sv);
    virtual void onFilterEvent(SVBase* sv, ULong& flags);
    virtual void readSensor(SVBase* sv);
    // The structure's name for one of its members; written only when the
    // structure derives names.
    virtual void getStructureInfo(UWord memberId, OxaString& name);

    // Typed access to SV and attribute values.
    template <class T>
    T getSvValue(UWord svId, const GlobalAddress& requester);
    template <class T>
    void setSvValue(UWord svId, const T& value, const GlobalAddress& requester);
    template <class T>
    T getAttributeValue(UWord attributeId);

    // Callbacks.
    void addCallback(ObjectCallback* callback);
    void removeCallback(ObjectCallback* callback);
    CallbackRange findSvCallbacks(UWord svId);
    const CallbackSet& getCallbacks() const { return m_callbacks; }
    // The enabled callbacks filed under the same key as this registered one,
    // kept as they change.
    ULong countEnabledCallbacks(const ObjectCallback& callback);

    // Notification walks over this object's own callbacks.
    void notifySvChanged(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source);
    void notifyValidateSv(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester);
    void notifySvAttributeChanged(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester);
    void notifyAttributeChanged(OxaObject* object, AttributeBase* attribute, const GlobalAddress& requester);
    void notifyObjectEvent(OxaObject* object, ULong first, ULong second);
    void notifyChildAdded(OxaObject* object, OxaObject* child, bool flag);

    // Propagation: own callbacks, then up the tree.
    virtual void onSvChange(SVBase* sv, bool changed, const GlobalAddress& source);
    virtual void onChildSvChange(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source);
    virtual void validateSvChange(SVBase* sv, OxaValue& value, const GlobalAddress& requester);
    virtual void validateChildSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester);
    virtual bool isSvLocked(SVBase* sv, const GlobalAddress& requester);
    virtual bool isChildSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester);
    virtual void onSvAttributeChange(SVBase* sv, UWord code, const GlobalAddress& requester);
    virtual void onChildSvAttributeChange(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester);
    virtual void onAttributeChange(UWord attributeId, AttributeBase* attribute, const GlobalAddress& requester);
    virtual void onChildAttributeChange(OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                        const GlobalAddress& requester);
    virtual void onObjectEvent(ULong first, ULong second);
    virtual void onChildObjectEvent(OxaObject* object, ULong first, ULong second);
    virtual void onCallbackEnabled(ObjectCallback* callback, bool enabled);
    virtual void onChildCallbackEnabled(OxaObject* object, ObjectCallback* callback, bool enabled);
    virtual void onParameterChange(ULong daId, ULong parameterId, const DAParameterIndex& index,
                                   DAParameterBase* parameter);
    virtual void parameterChanged(OxaObject* object, ULong daId, ULong parameterId, const DAParameterIndex& index,
                                  DAParameterBase* parameter);

protected:
    OxaObjectStructureBase* getStructure() const { return m_structure.get(); }
    std::ostream& getObjectOutput() { return m_output; }
    // The self entry of a virtual device is skipped by every walk.
    bool isSelf(const OxaObject* child) const { return child == this; }
    // Enters the virtual device as its own child; it is not owned.
    void addSelfAsChild();
    const std::map<ULong, OxaObject*>& getChildrenById() const { return m_childrenById; }
    // Asks the enabled generic callbacks whether the SV is locked for the
    // requester; the first that says so answers.
    bool queryGenericLocks(OxaObject* object, SVBase* sv, const GlobalAddress& requester);

private:
    struct WalkCursor;
    friend struct WalkCursor;
    friend class ObjectCallback;
    typedef std::pair<bool, UWord> CallbackKey;

    // A registered callback was enabled or disabled.
    void countEnabledChange(const ObjectCallback& callback, bool enabled);

    SVBase* findSv(UWord svId);
    // Whether every object from here up to a VD is held by its parent, so
    // that the VD's index may hear of objects entered below.
    bool isInTree() const;
    // Enters the children of a record read completely, all or none.
    void enterReadChildren(std::vector<std::unique_ptr<OxaObject>>& children);
    // Checks and enters a child in both indexes; owning is the caller's part.
    void enterChild(OxaObject* child, std::unique_ptr<OxaObject> owned);
    // Destroys a child that left the indexes, after its subtree left and the
    // indexes above heard of it; the first failure is rethrown.
    void destroyChild(std::unique_ptr<OxaObject> child, std::exception_ptr& first);
    bool isAllPowerful(const GlobalAddress& requester) const;
    // Walks the callbacks from start while the key matches; call returns
    // true to stop. With collect set, a throwing callback does not stop the
    // walk and the first exception is stored there.
    template <class Match, class Call>
    void walk(CallbackSet::iterator (OxaObject::*start)(UWord), UWord svId, Match inRange, bool skipDisabled,
              std::exception_ptr* collect, Call call);
    CallbackSet::iterator genericBegin(UWord);
    CallbackSet::iterator keyedBegin(UWord svId);
    CallbackSet::iterator wholeBegin(UWord);
    void invalidateCallbackCaches();

    ULong m_id;
    UWord m_classId;
    OxaString m_name;
    std::map<ULong, DeviceAbstraction*> m_das;
    std::vector<std::unique_ptr<DeviceAbstraction>> m_ownedDas;
    std::map<UWord, std::unique_ptr<SVBase>> m_svs;
    std::map<OxaString, UWord, NameLess> m_svNames;
    std::map<UWord, std::unique_ptr<AttributeBase>> m_attributes;
    std::map<OxaString, UWord> m_attributeNames;
    std::map<OxaString, ULong> m_daNames;
    std::map<ULong, OxaObject*> m_childrenById;
    std::map<OxaString, OxaObject*, NameLess> m_childrenByName;
    // The children themselves; the two maps above only index them (and the
    // virtual device's self entry, which is not owned).
    std::map<const OxaObject*, std::unique_ptr<OxaObject>> m_children;
    std::vector<OxaObjectPort> m_inputPorts;
    std::vector<OxaObjectPort> m_outputPorts;
    std::vector<DALayout> m_layouts;
    std::vector<Wire> m_wires;
    std::vector<std::unique_ptr<BindingCallback>> m_bindings;
    PropertyMap m_properties;
    ObjectOutput m_output;
    std::unique_ptr<OxaObjectStructureBase> m_structure;
    OxaObject* m_parent = nullptr;
    bool m_active = false;
    bool m_recalling = false;
    AccessTable m_accessTable;
    NetObjectAddress m_address;

    CallbackSet m_callbacks;
    std::uint64_t m_callbackOrder = 0;
    std::map<CallbackKey, ULong> m_enabledCallbacks;
    std::recursive_mutex m_callbackLock;
    CallbackRange m_keyedCache;
    bool m_keyedCacheValid = false;
    WalkCursor* m_walks = nullptr;

    std::map<UWord, std::unique_ptr<SVBase>>::iterator m_svCache;
    bool m_svCacheValid = false;
};

template <class T>
T OxaObject::getSvValue(UWord svId, const GlobalAddress& requester)
{
    SVBase* sv = getSv(svId, requester);
    try {
        return sv->getOxaValue(requester, true).template getValue<T>();
    } catch (const OxaValueTypeException&) {
        throw BadSVTypeException(svId);
    }
}

template <class T>
void OxaObject::setSvValue(UWord svId, const T& value, const GlobalAddress& requester)
{
    // A missing SV is reported alike for every requester; the SV checks the
    // write right itself.
    SVBase* sv = getSv(svId, InternalAddress());
    try {
        sv->setOxaValue(FastOxaValue<T>(value), requester, true);
    } catch (const OxaValueTypeException&) {
        throw BadSVTypeException(svId);
    }
}

template <class T>
T OxaObject::getAttributeValue(UWord attributeId)
{
    AttributeBase* attribute = getAttribute(attributeId);
    try {
        return attribute->getOxaValue().template getValue<T>();
    } catch (const OxaValueTypeException&) {
        throw BadAttributeTypeException(attributeId);
    }
}

} // namespace Kst

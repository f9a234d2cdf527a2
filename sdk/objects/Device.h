#pragma once

#include "abstractions/DeviceAbstractionFactory.h"
#include "addresses/GlobalAddress.h"
#include "addresses/LocalDAAddress.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>
#include <vector>

namespace Kst {

class AttributeBase;
class DAParameterBase;
class DAParameterIndex;
class DeviceAbstraction;
class DeviceListener;
class Node;
class ObjectCallback;
class OxaInterface;
class OxaObject;
class SVBase;
class UserTable;
class VD;

// The root of one device model: owns the node (and through it every VD and
// object), the device access object and the register of shared device
// abstractions; ends the upward event chain and is ticked from outside.
class Device
{
public:
    typedef std::map<LocalDAAddress, std::unique_ptr<DeviceAbstraction>> DARegister;

    Device(ULong id, UWord nodeAddress, UWord nodeVDClassId, const OxaString& name);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device();

    // Upward events, as the node hands them on. Only an SV change goes
    // further, to the listeners; the others are hooks for derived devices.
    virtual void onSvChange(VD* vd, OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source);
    virtual void onAttributeChange(VD* vd, OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                   const GlobalAddress& requester);
    virtual void onSvAttributeChange(VD* vd, OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester);
    virtual void onParameterChange(VD* vd, OxaObject* object, ULong daId, ULong parameterId,
                                   const DAParameterIndex& index, DAParameterBase* parameter);
    virtual void onObjectEvent(VD* vd, OxaObject* object, ULong first, ULong second);
    virtual void onCallbackEnabled(VD* vd, OxaObject* object, ObjectCallback* callback, bool enabled,
                                   ULong enabledCount);
    virtual void onDeviceEvent();
    // Plain objects of class 0 while generic objects are forced.
    virtual std::unique_ptr<OxaObject> createObject(UWord classId);
    virtual std::unique_ptr<VD> createVD(UWord classId);
    virtual void onIdle();

    ULong getId() const { return m_id; }
    OxaString getName() const { return m_name; }
    Node& getNode() { return *m_node; }
    OxaInterface& getInterface() { return *m_interface; }

    // Not owned. Without one, a process-wide table holding only the
    // built-in user.
    void setUserTable(UserTable* table) { m_userTable = table; }
    UserTable& getUserTable();

    // Not owned; none makes getDAFactory throw NoDAFactoryException.
    void setDAFactory(DeviceAbstractionFactory* factory) { m_daFactory = factory; }
    DeviceAbstractionFactory& getDAFactory();
    DARegister& getDeviceAbstractions() { return m_deviceAbstractions; }

    void setForceGenericObjects(bool force) { m_forceGenericObjects = force; }

    // A listener added twice hears every change twice; one removal takes
    // out every entry of it.
    void addListener(DeviceListener* listener);
    void removeListener(DeviceListener* listener);

    void tick(ULong elapsedMs);

private:
    ULong m_id;
    OxaString m_name;
    std::unique_ptr<Node> m_node;
    std::unique_ptr<OxaInterface> m_interface;
    UserTable* m_userTable = nullptr;
    DARegister m_deviceAbstractions;
    DeviceAbstractionFactory* m_daFactory;
    DeviceAbstractionFactory m_ownDAFactory;
    bool m_forceGenericObjects = false;
    std::vector<DeviceListener*> m_listeners;
};

} // namespace Kst

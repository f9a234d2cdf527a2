/*
 * Builds and tears down the device model, passes SV changes to the listeners and creates objects
 * and VDs through their factories. Events arrive from below, while ticks travel down into the
 * node. The remaining event methods are empty, so a derived device overrides just those it needs.
 */
#include "objects/Device.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "objects/DeviceListener.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"
#include "users/UserTable.h"

#include <algorithm>
#include <memory>

namespace Kst {

// The own factory is declared after the pointer and not yet constructed at this point, so only its
// address may be taken.
Device::Device(ULong id, UWord nodeAddress, UWord nodeVDClassId, const OxaString& name)
    : m_id(id)
    , m_name(name)
    , m_daFactory(&m_ownDAFactory)
{
    m_node = std::make_unique<Node>(nodeAddress, nodeVDClassId);
    m_node->setDevice(this);
    m_interface = std::make_unique<OxaInterface>(this, nullptr);
}

Device::~Device()
{
    // Explicit because plain member order would destroy the shared abstractions first; this way
    // they outlive the node and the objects it owns.
    m_interface.reset();
    m_node.reset();
    m_deviceAbstractions.clear();
}

void Device::onSvChange(VD* vd, OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source)
{
    // By index over the live list: a listener removed while the change is
    // delivered is never called afterwards, one added is called too.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->svChanged(this, vd, object, sv, changed, source);
}

void Device::onAttributeChange(VD*, OxaObject*, UWord, AttributeBase*, const GlobalAddress&)
{
}

void Device::onSvAttributeChange(VD*, OxaObject*, SVBase*, UWord, const GlobalAddress&)
{
}

void Device::onParameterChange(VD*, OxaObject*, ULong, ULong, const DAParameterIndex&, DAParameterBase*)
{
}

void Device::onObjectEvent(VD*, OxaObject*, ULong, ULong)
{
}

void Device::onCallbackEnabled(VD*, OxaObject*, ObjectCallback*, bool, ULong)
{
}

void Device::onDeviceEvent()
{
}

std::unique_ptr<OxaObject> Device::createObject(UWord classId)
{
    // While generic objects are forced, a request for class 7 creates class 0.
    return OxaObjectFactory::createEmptyObject(m_forceGenericObjects ? 0 : classId);
}

std::unique_ptr<VD> Device::createVD(UWord classId)
{
    return VDFactory::createEmptyVD(m_forceGenericObjects ? 0 : classId);
}

void Device::onIdle()
{
}

UserTable& Device::getUserTable()
{
    if (m_userTable)
        return *m_userTable;
    // Made on first use, shared by devices without a table and never deleted, so it stays usable
    // during program exit.
    static UserTable* const defaultTable = new UserTable();
    return *defaultTable;
}

DeviceAbstractionFactory& Device::getDAFactory()
{
    // Null only after setDAFactory was given null, as the constructor installs the device's own
    // factory.
    if (!m_daFactory)
        throw NoDAFactoryException();
    return *m_daFactory;
}

void Device::addListener(DeviceListener* listener)
{
    m_listeners.push_back(listener);
}

void Device::removeListener(DeviceListener* listener)
{
    // The remaining listeners keep their order, and an unknown one changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void Device::tick(ULong elapsedMs)
{
    m_node->tick(elapsedMs);
}

} // namespace Kst

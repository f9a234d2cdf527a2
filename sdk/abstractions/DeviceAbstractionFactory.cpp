#include "abstractions/DeviceAbstractionFactory.h"

#include "abstractions/DA_DSPSinksInterface.h"
#include "abstractions/DA_DSPSourcesInterface.h"
#include "abstractions/DA_SystemSinksInterface.h"
#include "abstractions/DA_SystemSourcesInterface.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"

#include <memory>

namespace Kst {

DeviceAbstractionFactory::DeviceAbstractionFactory()
{
    registerBuiltInInterfaces();
}

DeviceAbstractionFactory::~DeviceAbstractionFactory()
{
    deleteInterfaces();
}

void DeviceAbstractionFactory::registerBuiltInInterfaces()
{
    std::unique_ptr<DeviceAbstractionInterface> builtIns[] = {
        std::make_unique<DA_SystemSourcesInterface>(), std::make_unique<DA_SystemSinksInterface>(),
        std::make_unique<DA_DSPSourcesInterface>(), std::make_unique<DA_DSPSinksInterface>()};
    for (auto& interface : builtIns)
        if (addInterface(interface.get()))
            interface.release();
}

DeviceAbstractionInterface* DeviceAbstractionFactory::getInterface(ULong interfaceId)
{
    const auto it = m_interfaces.find(interfaceId);
    if (it != m_interfaces.end())
        return it->second;
    auto* unknown = new DeviceAbstractionInterface(interfaceId, "unknown");
    m_interfaces[interfaceId] = unknown;
    return unknown;
}

DeviceAbstractionInterface* DeviceAbstractionFactory::getInterfaceByName(const OxaString& typeName)
{
    const auto it = m_typeNames.find(typeName);
    if (it == m_typeNames.end())
        throw BadDeviceAbstractionTypeException(typeName);
    return getInterface(it->second);
}

bool DeviceAbstractionFactory::addInterface(DeviceAbstractionInterface* interface)
{
    const ULong interfaceId = interface->getInterfaceId();
    const bool stored = m_interfaces.count(interfaceId) == 0;
    if (stored)
        m_interfaces[interfaceId] = interface;
    m_typeNames[interface->getName()] = interfaceId;
    return stored;
}

DeviceAbstraction* DeviceAbstractionFactory::createDeviceAbstraction(ULong interfaceId, ULong daId,
                                                                     const OxaString& name,
                                                                     DeviceAbstractionDefinition* definition,
                                                                     OxaObject*, const PropertyMap*)
{
    return new DeviceAbstraction(daId, name, getInterface(interfaceId), definition);
}

DeviceAbstraction* DeviceAbstractionFactory::createDeviceAbstractionByTypeName(const OxaString& typeName, ULong daId,
                                                                               const OxaString& name,
                                                                               DeviceAbstractionDefinition* definition,
                                                                               OxaObject* owner,
                                                                               const PropertyMap* properties)
{
    DeviceAbstractionInterface* interface = getInterfaceByName(typeName);
    return createDeviceAbstraction(interface->getInterfaceId(), daId, name, definition, owner, properties);
}

void DeviceAbstractionFactory::deleteInterfaces()
{
    for (auto& entry : m_interfaces)
        delete entry.second;
    m_interfaces.clear();
}

} // namespace Kst

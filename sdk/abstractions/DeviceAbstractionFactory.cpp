/*
 * Keeps two maps in step for device-abstraction types: one owns the interfaces by number, the
 * other turns a type name into that number. Creation by name looks up the number and then goes
 * through creation by number, so both paths end in the same virtual method. The constructor fills
 * the maps with the built-in types.
 */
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
    // During construction this virtual call runs this class's own version; an override in a
    // derived factory is not reached from here.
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
        addInterface(std::move(interface));
}

DeviceAbstractionInterface* DeviceAbstractionFactory::getInterface(ULong interfaceId)
{
    const auto it = m_interfaces.find(interfaceId);
    if (it != m_interfaces.end())
        return it->second.get();
    // The placeholder goes into the number map only, so "unknown" does not become a type name, and
    // later calls with the same number get the same object.
    auto& unknown = m_interfaces[interfaceId];
    unknown = std::make_unique<DeviceAbstractionInterface>(interfaceId, "unknown");
    return unknown.get();
}

DeviceAbstractionInterface* DeviceAbstractionFactory::getInterfaceByName(const OxaString& typeName)
{
    const auto it = m_typeNames.find(typeName);
    if (it == m_typeNames.end())
        throw BadDeviceAbstractionTypeException(typeName);
    return getInterface(it->second);
}

bool DeviceAbstractionFactory::addInterface(std::unique_ptr<DeviceAbstractionInterface> interface)
{
    const ULong interfaceId = interface->getInterfaceId();
    // Runs before the duplicate check, so a second interface with a taken number adds its name as
    // an alias for the registered one. A name already in use is redirected to the new number.
    m_typeNames[interface->getName()] = interfaceId;
    const bool stored = m_interfaces.count(interfaceId) == 0;
    if (stored)
        m_interfaces[interfaceId] = std::move(interface);
    return stored;
}

std::unique_ptr<DeviceAbstraction>
DeviceAbstractionFactory::createDeviceAbstraction(ULong interfaceId, ULong daId, const OxaString& name,
                                                  DeviceAbstractionDefinition* definition, OxaObject*,
                                                  const PropertyMap*)
{
    // An unregistered number does not fail here: getInterface supplies an empty placeholder for
    // it.
    return std::make_unique<DeviceAbstraction>(daId, name, getInterface(interfaceId), definition);
}

std::unique_ptr<DeviceAbstraction> DeviceAbstractionFactory::createDeviceAbstractionByTypeName(
    const OxaString& typeName, ULong daId, const OxaString& name, DeviceAbstractionDefinition* definition,
    OxaObject* owner, const PropertyMap* properties)
{
    DeviceAbstractionInterface* interface = getInterfaceByName(typeName);
    return createDeviceAbstraction(interface->getInterfaceId(), daId, name, definition, owner, properties);
}

void DeviceAbstractionFactory::deleteInterfaces()
{
    // Pointers handed out by getInterface are invalid after this.
    m_interfaces.clear();
}

} // namespace Kst

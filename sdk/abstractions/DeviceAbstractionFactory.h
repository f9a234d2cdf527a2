#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class DeviceAbstraction;
class DeviceAbstractionDefinition;
class DeviceAbstractionInterface;
class OxaObject;

// The registry of device-abstraction types of one device, by number and by
// type name; creates the device abstractions of those types.
class DeviceAbstractionFactory
{
public:
    DeviceAbstractionFactory();
    virtual ~DeviceAbstractionFactory();

    DeviceAbstractionFactory(const DeviceAbstractionFactory&) = delete;
    DeviceAbstractionFactory& operator=(const DeviceAbstractionFactory&) = delete;

    virtual void registerBuiltInInterfaces();
    // An unregistered number gets an empty interface named "unknown".
    virtual DeviceAbstractionInterface* getInterface(ULong interfaceId);
    // BadDeviceAbstractionTypeException for a name that is not registered.
    virtual DeviceAbstractionInterface* getInterfaceByName(const OxaString& typeName);
    // Stores the interface and returns true when no interface has the number
    // yet; otherwise the registered one stays, the new one is destroyed and
    // the result is false. Either way the interface's name then maps to its
    // number.
    virtual bool addInterface(std::unique_ptr<DeviceAbstractionInterface> interface);
    // A new device abstraction; the owner and the properties are left to the caller.
    virtual std::unique_ptr<DeviceAbstraction> createDeviceAbstraction(ULong interfaceId, ULong daId,
                                                                       const OxaString& name,
                                                                       DeviceAbstractionDefinition* definition,
                                                                       OxaObject* owner, const PropertyMap* properties);
    virtual std::unique_ptr<DeviceAbstraction>
    createDeviceAbstractionByTypeName(const OxaString& typeName, ULong daId, const OxaString& name,
                                      DeviceAbstractionDefinition* definition, OxaObject* owner,
                                      const PropertyMap* properties);

    void deleteInterfaces();

    const std::map<ULong, std::unique_ptr<DeviceAbstractionInterface>>& getInterfaces() const { return m_interfaces; }
    const std::map<OxaString, ULong>& getTypeNames() const { return m_typeNames; }

private:
    std::map<ULong, std::unique_ptr<DeviceAbstractionInterface>> m_interfaces;
    std::map<OxaString, ULong> m_typeNames;
};

} // namespace Kst

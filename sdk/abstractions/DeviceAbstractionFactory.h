#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>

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
    // Takes ownership and returns true when no interface has the number yet;
    // otherwise returns false and the caller keeps it. Either way the
    // interface's name then maps to its number.
    virtual bool addInterface(DeviceAbstractionInterface* interface);
    // A new device abstraction owned by the caller; the owner and the
    // properties are left to the caller.
    virtual DeviceAbstraction* createDeviceAbstraction(ULong interfaceId, ULong daId, const OxaString& name,
                                                       DeviceAbstractionDefinition* definition, OxaObject* owner,
                                                       const PropertyMap* properties);
    virtual DeviceAbstraction* createDeviceAbstractionByTypeName(const OxaString& typeName, ULong daId,
                                                                 const OxaString& name,
                                                                 DeviceAbstractionDefinition* definition,
                                                                 OxaObject* owner, const PropertyMap* properties);

    void deleteInterfaces();

    const std::map<ULong, DeviceAbstractionInterface*>& getInterfaces() const { return m_interfaces; }
    const std::map<OxaString, ULong>& getTypeNames() const { return m_typeNames; }

private:
    std::map<ULong, DeviceAbstractionInterface*> m_interfaces;
    std::map<OxaString, ULong> m_typeNames;
};

} // namespace Kst

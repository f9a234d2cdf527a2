#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class DAParameterDefinitionBase;
class DeviceAbstraction;
class OxaStream;

// One device-abstraction type: its number, name, parameter definitions and
// the properties every DA of the type starts with.
class DeviceAbstractionInterface
{
public:
    typedef std::map<ULong, std::unique_ptr<DAParameterDefinitionBase>> DefinitionMap;

    DeviceAbstractionInterface(ULong interfaceId, const OxaString& name);
    virtual ~DeviceAbstractionInterface();

    DeviceAbstractionInterface(const DeviceAbstractionInterface&) = delete;
    DeviceAbstractionInterface& operator=(const DeviceAbstractionInterface&) = delete;

    ULong getInterfaceId() const { return m_interfaceId; }
    OxaString getName() const { return m_name; }
    bool isInterface(ULong interfaceId) const { return interfaceId == m_interfaceId; }

    // DuplicateDAParameterException when the id is taken; the definition is
    // then destroyed.
    void addParameterDefinition(std::unique_ptr<DAParameterDefinitionBase> definition);
    const DefinitionMap& getParameterDefinitions() const { return m_definitions; }

    // Adds one new parameter per definition, in ascending id order.
    void createParameters(DeviceAbstraction& da) const;

    void setDefaultProperties(const PropertyMap& properties);
    void getDefaultProperties(PropertyMap& out) const;

    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream);

private:
    ULong m_interfaceId;
    OxaString m_name;
    DefinitionMap m_definitions;
    PropertyMap m_defaultProperties;
};

} // namespace Kst

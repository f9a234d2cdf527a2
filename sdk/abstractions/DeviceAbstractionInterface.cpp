/*
 * Describes one device-abstraction type as a set of parameter definitions, keyed by id, plus
 * default properties. createParameters turns the definitions into live parameters of a device
 * abstraction, after checking their combined size. write and read carry the whole description
 * through a stream and must keep the same field order.
 */
#include "abstractions/DeviceAbstractionInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "base/ReaderLimits.h"
#include "definitions/OxaTypeFactory.h"
#include "values/OxaStream.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Kst {

DeviceAbstractionInterface::DeviceAbstractionInterface(ULong interfaceId, const OxaString& name)
    : m_interfaceId(interfaceId)
    , m_name(name)
{
}

DeviceAbstractionInterface::~DeviceAbstractionInterface() = default;

void DeviceAbstractionInterface::addParameterDefinition(std::unique_ptr<DAParameterDefinitionBase> definition)
{
    const ULong id = definition->getId();
    // Checked before the move, so a clash leaves the stored definition untouched.
    if (m_definitions.count(id))
        throw DuplicateDAParameterException(id);
    m_definitions[id] = std::move(definition);
}

void DeviceAbstractionInterface::createParameters(DeviceAbstraction& da) const
{
    // Each parameter has its own cap; many of them together could still ask
    // for more memory than any instance may take.
    double elements = 0;
    // A zero width or height counts as one: 0 by 8 adds 8 elements, 0 by 0 adds 1. Multiplying as
    // double keeps large dimensions from wrapping around to a small total.
    for (const auto& entry : m_definitions)
        elements += std::max(double(entry.second->getWidth()), 1.0) * std::max(double(entry.second->getHeight()), 1.0);
    // Thrown before the first parameter is added, so an oversized type leaves the device
    // abstraction as it was.
    if (elements > ReaderLimits::MaxDAElements)
        throw KstException("Device abstraction " + m_name + " needs more than "
                           + std::to_string(static_cast<long>(ReaderLimits::MaxDAElements)) + " parameter elements");
    for (const auto& entry : m_definitions)
        da.addParameter(entry.second->createParameter());
}

void DeviceAbstractionInterface::setDefaultProperties(const PropertyMap& properties)
{
    m_defaultProperties = properties;
}

void DeviceAbstractionInterface::getDefaultProperties(PropertyMap& out) const
{
    out = m_defaultProperties;
}

void DeviceAbstractionInterface::write(OxaStream& stream) const
{
    // The count goes first because read needs it to know how many definitions follow.
    stream.writeULong(static_cast<ULong>(m_definitions.size()));
    stream.writeULong(m_interfaceId);
    stream.writeString(m_name);
    for (const auto& entry : m_definitions) {
        // The type byte precedes each definition, since read must pick the matching type factory
        // before it has an object that can parse the rest.
        stream.writeUByte(static_cast<UByte>(entry.second->getType()));
        entry.second->write(stream);
    }
    writePropertyMap(stream, m_defaultProperties);
}

void DeviceAbstractionInterface::read(OxaStream& stream)
{
    const ULong count = stream.readULong();
    m_interfaceId = stream.readULong();
    stream.readString(m_name);
    for (ULong i = 0; i < count; ++i) {
        std::unique_ptr<DAParameterDefinitionBase> definition =
            getTypeFactory(stream.readUByte()).createDAParameterDefinition();
        definition->read(stream);
        // Definitions join those already held, so an id that repeats in the stream or is already
        // present raises DuplicateDAParameterException and ends the read.
        addParameterDefinition(std::move(definition));
    }
    readPropertyMap(stream, m_defaultProperties);
}

} // namespace Kst

/*
 * Keeps an object's ports, layouts and wires in the order they are added, and turns the wires into
 * a map from destination end to source end. Ports are found by a linear search on their name, and
 * the position found becomes the port index stored in a wire end. Resolving walks down the object
 * tree with one shared map: layouts first, then the object's own wires, then its children, so a
 * wire resolved later replaces an earlier entry for the same destination.
 */
#include "objects/OxaObject.h"

#include "base/Exceptions.h"

namespace Kst {

namespace {

ULong indexOfPort(const std::vector<OxaObjectPort>& ports, const OxaString& name, const char* missing)
{
    // The first match wins, so a second port of the same name is never found by name.
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].getName() == name)
            return static_cast<ULong>(i);
    }
    throw KstException(OxaString(missing) + name);
}

// The port a wire names on one side, by name or else by index.
const OxaObjectPort& wirePort(OxaObject& object, bool output, const OxaString& name, ULong& index)
{
    const std::vector<OxaObjectPort>& ports = output ? object.getOutputPorts() : object.getInputPorts();
    if (name.empty()) {
        // Without a name the wire's own index is used, so it must be below the port count: with 2
        // ports, index 2 throws.
        if (index >= ports.size())
            throw KstException(output ? "Output port not found" : "Input port not found");
        return ports[index];
    }
    if (output) {
        index = object.indexOfOutputPort(name);
        return object.getOutputPort(name);
    }
    index = object.indexOfInputPort(name);
    return object.getInputPort(name);
}

} // namespace

void OxaObject::addInputPort(const OxaObjectPort& port)
{
    m_inputPorts.push_back(port);
}

void OxaObject::addOutputPort(const OxaObjectPort& port)
{
    m_outputPorts.push_back(port);
}

ULong OxaObject::indexOfInputPort(const OxaString& name) const
{
    return indexOfPort(m_inputPorts, name, "Input port not found ");
}

ULong OxaObject::indexOfOutputPort(const OxaString& name) const
{
    return indexOfPort(m_outputPorts, name, "Output port not found ");
}

// The reference points into the vector, so adding another input port may invalidate it.
OxaObjectPort& OxaObject::getInputPort(const OxaString& name)
{
    return m_inputPorts[indexOfInputPort(name)];
}

OxaObjectPort& OxaObject::getOutputPort(const OxaString& name)
{
    return m_outputPorts[indexOfOutputPort(name)];
}

void OxaObject::addLayout(const DALayout& layout)
{
    m_layouts.push_back(layout);
}

void OxaObject::addWire(const Wire& wire)
{
    m_wires.push_back(wire);
}

void OxaObject::addWires(const std::vector<Wire>& wires)
{
    for (const Wire& wire : wires)
        addWire(wire);
}

void OxaObject::resolveWires(std::map<WireEnd, WireEnd>& target)
{
    for (const DALayout& layout : m_layouts)
        layout.wire(*this, target);

    for (const Wire& wire : m_wires) {
        // A name that matches no child resolves to this object, so an unknown child name raises no
        // error at this point; the port is then looked up here.
        auto endpoint = [this](const OxaString& name) -> OxaObject& {
            auto found = m_childrenByName.find(name);
            return (found != m_childrenByName.end() && !isSelf(found->second)) ? *found->second : *this;
        };
        OxaObject& source = endpoint(wire.getSourceName());
        OxaObject& destination = endpoint(wire.getDestinationName());
        ULong sourceIndex = wire.getSourcePortIndex();
        const OxaObjectPort& sourcePort =
            wirePort(source, wire.isSourceOutput(), wire.getSourcePortName(), sourceIndex);
        ULong destinationIndex = wire.getDestinationPortIndex();
        const OxaObjectPort& destinationPort =
            wirePort(destination, wire.isDestinationOutput(), wire.getDestinationPortName(), destinationIndex);
        // Only type bits common to both ports remain: 6 and 3 give 2. With no common bit the
        // result is 0 and the wire is still entered.
        const ULong connectionType = sourcePort.getType() & destinationPort.getType();
        const WireEnd sourceEnd(source.getAddress(), sourceIndex, connectionType, !wire.isSourceOutput());
        const WireEnd destinationEnd(destination.getAddress(), destinationIndex, connectionType,
                                     !wire.isDestinationOutput());
        // Keyed by destination: one source may feed several destinations, but a destination keeps
        // a single source.
        target[destinationEnd] = sourceEnd;
    }

    // The map can hold the object itself, and following that entry would recurse without end.
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->resolveWires(target);
    }
}

} // namespace Kst

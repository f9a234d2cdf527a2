#pragma once

#include "objects/OxaObjectSettings.h"
#include "objects/Wire.h"
#include "parsers/DesignVDInstance.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <list>
#include <ostream>
#include <vector>

namespace Kst {

class Node;
class OxaObject;
class OxaStream;

// A whole device as a design describes it: its virtual devices with their
// objects, values, rights and wires. Instantiating it builds the objects in
// a node, or brings an existing node in line with it.
class DeviceDesign
{
public:
    typedef std::list<DesignVDInstance> InstanceList;

    DeviceDesign(UWord nodeAddress, const OxaString& name);
    DeviceDesign(const DeviceDesign& other);
    DeviceDesign& operator=(const DeviceDesign& other);
    ~DeviceDesign();

    // The stored record; it stays where it is while more are added.
    DesignVDInstance& addInstance(UByte vdId, int classId, const OxaString& name, const OxaObjectSettings& settings);

    InstanceList& getInstances() { return m_instances; }
    const InstanceList& getInstances() const { return m_instances; }
    OxaObjectSettings& getSettings() { return m_settings; }
    const OxaString& getSource() const { return m_source; }
    void setSource(const OxaString& source) { m_source = source; }
    bool getCreateMissing() const { return m_createMissing; }
    void setCreateMissing(bool createMissing) { m_createMissing = createMissing; }
    UWord getNodeAddress() const { return m_nodeAddress; }
    const OxaString& getName() const { return m_name; }
    std::vector<Wire>& getWires() { return m_wires; }

    // Creates what the node lacks (when create missing is set), initialises
    // what it creates, and applies values, rights and wires to all of it.
    void instantiate(Node& node);
    // The same without creating anything; the flag is back afterwards,
    // whether or not instantiation succeeds.
    void instantiateStrict(Node& node);
    // One object instance below parent, then its children.
    void instantiateObject(OxaObject& parent, DesignObjectInstance& instance, Node& node);

    // The design as XML: virtual devices and their direct objects with
    // their SV values. Names and values are escaped for XML.
    void write(std::ostream& stream) const;

    void writeTo(OxaStream& stream) const;
    void readFrom(OxaStream& stream);

private:
    void instantiateVD(Node& node, DesignVDInstance& instance);

    InstanceList m_instances;
    OxaObjectSettings m_settings;
    OxaString m_source;
    bool m_createMissing = true;
    UWord m_nodeAddress;
    OxaString m_name;
    std::vector<Wire> m_wires;
};

OxaStream& operator<<(OxaStream& stream, const DeviceDesign& design);
OxaStream& operator>>(OxaStream& stream, DeviceDesign& design);

} // namespace Kst

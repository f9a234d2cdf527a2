#pragma once

#include "objects/OxaObjectSettings.h"
#include "objects/Wire.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <list>
#include <vector>

namespace Kst {

class OxaStream;

// One object of a design: what to create (id, class, name), the values it
// starts with, its nested objects and its wires.
class DesignObjectInstance
{
public:
    DesignObjectInstance();
    DesignObjectInstance(int id, int classId, const OxaString& name, const OxaObjectSettings& settings);

    // The stored child; it stays where it is while more children are added.
    DesignObjectInstance& addChild(int id, int classId, const OxaString& name, const OxaObjectSettings& settings);
    void addWire(const Wire& wire);
    void setLocation(const OxaString& location) { m_location = location; }
    void setUserRights(const OxaString& userName, ULong rights);
    void setUserSvRights(const OxaString& userName, UWord svId, ULong rights);
    void setUserSvRights(const OxaString& userName, const OxaString& svName, ULong rights);

    int getId() const { return m_id; }
    int getClassId() const { return m_classId; }
    const OxaString& getName() const { return m_name; }
    OxaObjectSettings& getSettings() { return m_settings; }
    const OxaObjectSettings& getSettings() const { return m_settings; }
    std::list<DesignObjectInstance>& getChildren() { return m_children; }
    const std::list<DesignObjectInstance>& getChildren() const { return m_children; }
    const std::vector<Wire>& getWires() const { return m_wires; }
    const OxaString& getLocation() const { return m_location; }

    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

private:
    int m_id = 0;
    int m_classId = 0;
    OxaString m_name;
    OxaObjectSettings m_settings;
    std::list<DesignObjectInstance> m_children;
    std::vector<Wire> m_wires;
    OxaString m_location;
};

OxaStream& operator<<(OxaStream& stream, const DesignObjectInstance& instance);
OxaStream& operator>>(OxaStream& stream, DesignObjectInstance& instance);

} // namespace Kst

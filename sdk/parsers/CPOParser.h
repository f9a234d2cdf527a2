#pragma once

#include "parsers/CAttributeParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CSVParser.h"
#include "parsers/StructureElementReaders.h"
#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"

#include <set>
#include <string>
#include <utility>

namespace Kst {

class DesignObjectInstance;
class DeviceDesign;
class OxaObjectSettings;
class StructureMember;

// Reads processing-object and virtual-device definition files: checks the
// class element, reads its members into a new class structure and registers
// that structure under the class id and name.
class CPOParser : public CSVParser, public CAttributeParser
{
public:
    CPOParser();
    ~CPOParser() override;

    // Loads and reads one definition file; KstException on any failure, which
    // ends in "IN FILE : " and the path when the file itself was read.
    void readFile(CPOClassInfo& info, const std::string& path);
    // The same for a definition held in memory.
    void readBuffer(CPOClassInfo& info, const std::string& text);

    // Finds the class element (the first ProcessingObject, else the first
    // VirtualDevice), checks its version and class id, then reads the class.
    virtual void readRoot(CPOClassInfo& info, const XmlDocument& document);
    // Reads the class header and members and registers the class.
    virtual void readClass(CPOClassInfo& info, const XmlElement& element, const XmlDocument& document);

    // Routes every child element of element to its reader, each adding its
    // member to parent; unknown names are skipped.
    void readMembers(const XmlElement& element, StructureMember& parent);

    // The structural member readers readMembers routes to; each adds its
    // member to parent.
    void readContainer(const XmlElement& element, StructureMember& parent);
    static void readLayoutSection(const XmlElement& element, StructureMember& parent);
    void readPort(const XmlElement& element, StructureMember& parent, bool input);
    static void readDeviceAbstraction(const XmlElement& element, StructureMember& parent);
    static void readObject(const XmlElement& element, StructureMember& parent);
    // An empty daName reads the element's own DeviceAbstraction attribute.
    template <typename T>
    static void readParameterValue(const XmlElement& element, StructureMember& parent, const OxaString& daName)
    {
        Kst::readParameterValue<T>(element, parent, daName);
    }

    // Instances of a design. Ids must be unique within the Device being
    // read; clearDesignIds starts a new one.
    void clearDesignIds();
    // One VirtualDeviceInstance element appended to the design.
    void readVDInstance(const XmlElement& element, DeviceDesign& design);
    // One ProcessingObjectInstance element added below parent, in VD vdId.
    void readObjectInstance(const XmlElement& element, DesignObjectInstance& parent, UByte vdId);
    // The values, DA settings and properties an instance element gives.
    static void readInstanceSettings(const XmlElement& element, OxaObjectSettings& settings);
    // The User children of an instance element.
    static void readUsers(const XmlElement& element, DesignObjectInstance& instance);
    // The rights a text of rights letters grants: R, W, g and s.
    static ULong rightsFromLetters(const std::string& text);

private:
    // Routes one member element to its reader.
    void readMember(const XmlElement& element, StructureMember& parent);
    MemberReader memberReader();

    std::set<UByte> m_usedVdIds;
    std::set<std::pair<UByte, int>> m_usedObjectIds;
    // Object instances open around the one being read.
    int m_instanceDepth = 0;
};

} // namespace Kst

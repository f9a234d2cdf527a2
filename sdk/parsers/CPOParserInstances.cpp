/*
 * Reads the instance part of a design: virtual devices, the processing objects nested in them, and
 * their settings, user rights and wires. readVDInstance and readObjectInstance follow the same
 * path: claim the id, find the class, collect the settings, create the instance, then fill in
 * users and child objects. The sets of used ids are shared by all these calls until clearDesignIds
 * empties them. An instance is created before its children are read, so an error in a child leaves
 * the parent in the design.
 */
#include "parsers/CPOParser.h"

#include "base/Exceptions.h"
#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "definitions/StructureMember.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VDFactory.h"
#include "objects/Wire.h"
#include "parsers/DesignObjectInstance.h"
#include "parsers/DeviceDesign.h"
#include "parsers/StateVariableValueReaders.h"
#include "users/AccessTable.h"

#include <exception>

namespace Kst {

namespace {

// Collects the fixed property elements of an instance; scripted ones have
// nothing to evaluate against here and are dropped with the holder.
class PropertyHolder : public StructureMember
{
public:
    // These overrides do nothing, since a holder lives only inside readPropertyMap and is never
    // streamed.
    int getType() const override { return 0; }
    void write(OxaStream&) const override {}
    void read(OxaStream&) override {}
};

// The map is returned by value, so it outlives the local holder it was collected in.
PropertyMap readPropertyMap(const XmlElement& element)
{
    PropertyHolder holder;
    CParser::readProperties(element, holder);
    return holder.getVariables();
}

// ClassID wins when both attributes are present, and ClassName is then not looked at. The function
// passed in decides whether a name is sought among virtual devices or processing objects.
UWord readClassId(const XmlElement& element, UWord (*classIdFromName)(const OxaString&))
{
    if (element.hasAttribute("ClassID"))
        return element.attribute<UWord>("ClassID");
    return classIdFromName(OxaString(element.attribute<std::string>("ClassName")));
}

} // namespace

void CPOParser::clearDesignIds()
{
    m_usedVdIds.clear();
    m_usedObjectIds.clear();
}

// Letters may come in any order and repeat; case matters and other characters are ignored. "Rg"
// gives SeeObject with ReadSv, and an empty text gives 0.
ULong CPOParser::rightsFromLetters(const std::string& text)
{
    ULong rights = 0;
    if (text.find('R') != std::string::npos)
        rights |= AccessTable::SeeObject;
    if (text.find('W') != std::string::npos)
        rights |= AccessTable::ChangeAttributes;
    if (text.find('g') != std::string::npos)
        rights |= AccessTable::ReadSv;
    if (text.find('s') != std::string::npos)
        rights |= AccessTable::WriteSv;
    return rights;
}

void CPOParser::readInstanceSettings(const XmlElement& element, OxaObjectSettings& settings)
{
    readStateVariableValues(element, settings);
    readAttributeValues(element, settings);
    for (const XmlElement child : element.children()) {
        const std::string word = child.name();
        if (word == "DeviceAbstraction") {
            const OxaString name(child.attribute<std::string>("Name"));
            child.attributeOr<Long>("ID", 0);
            child.attributeOr<Long>("Type", 0);
            settings.setDASettings(name, readPropertyMap(child));
        } else if (word == "Param") {
            const OxaString name(child.attribute<std::string>("Name"));
            PropertyMap map;
            // Param is a short form of a DA setting: its text becomes the single property "path",
            // where DeviceAbstraction supplies a whole property map.
            map[OxaString("path")] = OxaValue(OxaString(child.text<std::string>()));
            settings.setDASettings(name, map);
        }
    }
    for (const auto& property : readPropertyMap(element))
        settings.setProperty(property.first, property.second);
}

void CPOParser::readUsers(const XmlElement& element, DesignObjectInstance& instance)
{
    for (const XmlElement user : element.children()) {
        if (user.name() != "User")
            continue;
        const OxaString userName(user.attribute<std::string>("Name"));
        std::string letters;
        user.getText(letters, false);
        instance.setUserRights(userName, rightsFromLetters(letters));
        for (const XmlElement sv : user.children()) {
            if (sv.name() != "SV")
                continue;
            std::string text;
            sv.getText(text, false);
            const ULong rights = rightsFromLetters(text);
            // Name takes precedence over ID here, the reverse of attribute values, where ID is
            // tried first.
            if (sv.hasAttribute("Name"))
                instance.setUserSvRights(userName, OxaString(sv.attribute<std::string>("Name")), rights);
            else
                instance.setUserSvRights(userName, sv.attribute<UWord>("ID"), rights);
        }
    }
}

void CPOParser::readVDInstance(const XmlElement& element, DeviceDesign& design)
{
    try {
        // Only the low byte names the virtual device.
        const UByte vdId = static_cast<UByte>(element.attribute<Long>("ID"));
        // insert reports false in second when the id was already there, so one call both tests and
        // claims it.
        if (!m_usedVdIds.insert(vdId).second)
            throw KstException("VD: " + std::to_string(vdId) + " already in use" + "\n");
        const UWord classId = readClassId(element, &VDFactory::classIdFromName);
        const OxaString name(element.attribute<std::string>("Name"));
        OxaObjectSettings settings;
        readInstanceSettings(element, settings);
        DesignVDInstance& instance = design.addInstance(vdId, classId, name, settings);
        readUsers(element, instance);
        for (const XmlElement child : element.children()) {
            if (child.name() == "ProcessingObjectInstance")
                readObjectInstance(child, instance, vdId);
        }
        // Wires get a pass of their own, so they are added after all object instances even when
        // they stand before them in the document.
        for (const XmlElement wire : element.children()) {
            if (wire.name() != "Wire")
                continue;
            std::string source;
            std::string destination;
            const bool hasSource = wire.getAttribute("Src", source, false);
            const std::string sourcePort = wire.attribute<std::string>("SrcPort");
            const bool hasDestination = wire.getAttribute("Dest", destination, false);
            const std::string destinationPort = wire.attribute<std::string>("DestPort");
            // A missing Src or Dest stands for the virtual device itself and flips that end's
            // direction. Src "A" without Dest joins an output of A to an output of the device;
            // Dest "B" without Src joins an input of the device to an input of B.
            instance.addWire(Wire(OxaString(source), OxaString(sourcePort), hasSource, OxaString(destination),
                                  OxaString(destinationPort), !hasDestination));
        }
    } catch (const XmlException& error) {
        KstException failure(error.what());
        failure.addContext(getXmlLocation(element));
        throw failure;
    }
}

void CPOParser::readObjectInstance(const XmlElement& element, DesignObjectInstance& parent, UByte vdId)
{
    // Taken before the try block because the handler needs it too.
    const std::string location = getXmlLocation(element);
    try {
        // The guard must be a named local so that it lasts through the recursive calls below,
        // whose depth it limits.
        const NestingGuard nesting(m_instanceDepth, ReaderLimits::MaxNesting, "Object instances");
        const UWord classId = readClassId(element, &OxaObjectFactory::classIdFromName);
        const int id = element.attribute<int>("ID");
        // Ids are unique per virtual device, not per parent: two objects with ID 5 anywhere in VD
        // 1 clash, while VD 1 and VD 2 may each have one.
        if (!m_usedObjectIds.insert({vdId, id}).second)
            throw KstException("PO VD: " + std::to_string(vdId) + " ID: " + std::to_string(id) + " already in use"
                               + "\n");
        const OxaString name(element.attribute<std::string>("Name"));
        OxaObjectSettings settings;
        readInstanceSettings(element, settings);
        DesignObjectInstance& instance = parent.addChild(id, classId, name, settings);
        instance.setLocation(location);
        readUsers(element, instance);
        for (const XmlElement child : element.children()) {
            if (child.name() == "ProcessingObjectInstance")
                readObjectInstance(child, instance, vdId);
        }
    } catch (const std::exception& error) {
        // Each open level catches and wraps again, so an error three instances deep collects three
        // locations, the innermost first.
        KstException failure(error.what());
        failure.addContext(location);
        throw failure;
    }
}

} // namespace Kst

/*
 * Turns a design document into device designs and a recall table. The file and text entry points
 * load the document and pass it to parse, which checks the root and then sends each child to its
 * reader. Classes and instances are delegated to the CPOParser, which also keeps the ids used so
 * far, so its state carries over between calls. Nothing is rolled back when an exception ends the
 * reading.
 */
#include "parsers/CDesignParser.h"

#include "base/Exceptions.h"
#include "objects/RecallTable.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DeviceDesign.h"
#include "parsers/XmlException.h"

#include <vector>

namespace Kst {

namespace {

const int designVersion = 1;

} // namespace

// The pointer must be non-null and stay valid as long as this parser reads, because classes,
// devices and single instances all go through it.
CDesignParser::CDesignParser(CPOParser* poParser)
    : m_poParser(poParser)
{
}

CDesignParser::~CDesignParser() = default;

void CDesignParser::parseFile(const std::string& fileName, std::list<DeviceDesign>& out)
{
    RecallTable dropped;
    parseFile(fileName, out, dropped);
}

void CDesignParser::parseFile(const std::string& fileName, std::list<DeviceDesign>& out, RecallTable& recalls)
{
    const XmlDocument document = XmlDocument::load(fileName);
    parse(out, recalls, document);
}

void CDesignParser::parseText(const std::string& text, std::list<DeviceDesign>& out)
{
    RecallTable dropped;
    parseText(text, out, dropped);
}

void CDesignParser::parseText(const std::string& text, std::list<DeviceDesign>& out, RecallTable& recalls)
{
    const XmlDocument document = XmlDocument::parse(text);
    parse(out, recalls, document);
}

void CDesignParser::parse(std::list<DeviceDesign>& out, RecallTable& recalls, const XmlDocument& document)
{
    const XmlElement design = document.firstChild("Design");
    // An empty Design is refused before its version is looked at.
    if (design.children().begin() == design.children().end())
        throw XmlException("Child element missing in element \"Design\"");
    const int version = design.attribute<int>("Version");
    if (version != designVersion)
        throw KstException("XML parser error in " + document.source() + ": " + "Design xml version mismatch, provided: "
                           + std::to_string(version) + " expected: " + std::to_string(designVersion) + "\n");

    // Children are handled in document order, so a class defined in the design is registered
    // before the Device elements that follow it, but not before those that precede it.
    for (const XmlElement child : design.children()) {
        const std::string word = child.name();
        if (word == "ProcessingObject" || word == "VirtualDevice") {
            // A new record for each class is enough, since readClass neither checks nor extends
            // the used class ids; readRoot does that for definition files.
            CPOClassInfo info;
            m_poParser->readClass(info, child, document);
        } else if (word == "Device") {
            readDevice(child, out);
        } else if (word == "RecallTable") {
            readRecallTable(child, recalls);
        }
    }
}

void CDesignParser::readDevice(const XmlElement& element, std::list<DeviceDesign>& out)
{
    const OxaString name(element.attribute<std::string>("Name"));
    const UWord nodeAddress = element.attributeOr<UWord>("NodeAddress", 0);
    // The design enters the list before its instances are read, so a failure further down leaves
    // it there partly filled.
    out.emplace_back(nodeAddress, name);
    DeviceDesign& design = out.back();
    // Ids are unique per device: without this reset, VD 1 in a second Device would be refused
    // because the first one had it.
    m_poParser->clearDesignIds();
    for (const XmlElement child : element.children()) {
        if (child.name() == "VirtualDeviceInstance")
            m_poParser->readVDInstance(child, design);
    }
}

void CDesignParser::readRecallTable(const XmlElement& element, RecallTable& recalls)
{
    // Starting from an empty table drops the caller's earlier entries and those of a previous
    // RecallTable element. A design without such an element leaves the caller's table as it was.
    recalls = RecallTable();
    for (const XmlElement group : element.children()) {
        const std::string word = group.name();
        const bool master = word == "MasterRecalls";
        if (!master && word != "SceneRecalls")
            continue;
        for (const XmlElement recall : group.children()) {
            if (recall.name() != "Recall")
                continue;
            const UWord recallId = recall.attribute<UWord>("ID");
            std::vector<UWord> nodeIds;
            for (const XmlElement node : recall.children()) {
                if (node.name() == "Node")
                    nodeIds.push_back(node.attribute<UWord>("ID"));
            }
            // A Recall with ID 3 and Nodes 1 and 2 under MasterRecalls becomes setMasterRecall(3,
            // {1, 2}). One without Node children is still stored, with an empty list.
            if (master)
                recalls.setMasterRecall(recallId, nodeIds);
            else
                recalls.setSceneRecall(recallId, nodeIds);
        }
    }
}

// The used ids are not cleared here, so the instance's ID must be new in VD 0 since the last
// clearDesignIds; reading the same text twice throws.
void CDesignParser::parseInstance(const std::string& text, DesignObjectInstance& parent)
{
    const XmlDocument document = XmlDocument::parse(text);
    const XmlElement element = document.firstChild("ProcessingObjectInstance");
    m_poParser->readObjectInstance(element, parent, 0);
}

} // namespace Kst

#pragma once

#include "parsers/CParser.h"
#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"

#include <list>
#include <string>

namespace Kst {

class CPOParser;
class DesignObjectInstance;
class DeviceDesign;
class RecallTable;

// Reads design files: the classes a design defines for itself, one device
// design per Device element, and the recall table. Every failure is an
// exception; designs read before it stay in the output.
class CDesignParser : public CParser
{
public:
    // The class and instance reader; not owned.
    explicit CDesignParser(CPOParser* poParser);
    ~CDesignParser() override;

    // New designs are appended to out. Without a recall table the file's
    // one is read and dropped.
    void parseFile(const std::string& fileName, std::list<DeviceDesign>& out);
    void parseFile(const std::string& fileName, std::list<DeviceDesign>& out, RecallTable& recalls);
    void parseText(const std::string& text, std::list<DeviceDesign>& out);
    void parseText(const std::string& text, std::list<DeviceDesign>& out, RecallTable& recalls);

    virtual void parse(std::list<DeviceDesign>& out, RecallTable& recalls, const XmlDocument& document);

    // Text whose first element is a ProcessingObjectInstance: that instance
    // is added below parent, in VD 0.
    void parseInstance(const std::string& text, DesignObjectInstance& parent);

private:
    void readDevice(const XmlElement& element, std::list<DeviceDesign>& out);
    static void readRecallTable(const XmlElement& element, RecallTable& recalls);

    CPOParser* m_poParser;
};

} // namespace Kst

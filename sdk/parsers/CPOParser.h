#pragma once

#include "parsers/CAttributeParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CSVParser.h"
#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"

#include <string>

namespace Kst {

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
};

} // namespace Kst

#pragma once

#include "parsers/CParser.h"
#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"

#include <memory>
#include <string>

namespace Kst {

class DeviceAbstractionInterface;

// Reads device-abstraction definition files: one file describes one DA type
// (its number, name, typed parameters, ports and default properties). Holds
// no state of its own.
class DAParser : public CParser
{
public:
    DAParser();
    ~DAParser() override;

    // Errors of the XML layer (missing file, malformed text, missing
    // attributes, numbers that do not convert) pass as XmlException; the
    // checks of this reader raise KstException.
    std::unique_ptr<DeviceAbstractionInterface> parseFile(const std::string& path) const;
    // As parseFile, but every failure comes back as a KstException with the
    // original message.
    std::unique_ptr<DeviceAbstractionInterface> parseText(const std::string& text) const;
    std::unique_ptr<DeviceAbstractionInterface> parseDocument(const XmlDocument& document) const;

    // Reads every child of root named elementName as a parameter of type T.
    template <typename T>
    void readParameters(const XmlElement& root, const std::string& elementName,
                        DeviceAbstractionInterface& interface) const;
    // Reads every child of root named elementName as an in port or out port.
    void readPorts(const XmlElement& root, const std::string& elementName, DeviceAbstractionInterface& interface,
                   bool inPort) const;
};

} // namespace Kst

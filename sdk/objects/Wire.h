/*
 * Describes one connection by names or indexes rather than by pointers, so a wire can be stored
 * before or apart from the objects it joins. Each end has an object name, a port and a flag
 * telling output from input. The two value constructors differ in whether ports are given by name
 * or by index. There are no setters, so an existing wire changes only through assignment or read.
 */
#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// A connection between two ports inside the object that holds it. An empty
// object name, or one that names no child, means the holder itself.
class Wire
{
public:
    Wire();
    Wire(const OxaString& sourceName, const OxaString& sourcePortName, bool sourceIsOutput,
         const OxaString& destinationName, const OxaString& destinationPortName, bool destinationIsOutput);
    Wire(const OxaString& sourceName, ULong sourcePortIndex, bool sourceIsOutput, const OxaString& destinationName,
         ULong destinationPortIndex, bool destinationIsOutput);
    Wire(const Wire&) = default;
    Wire& operator=(const Wire&) = default;
    virtual ~Wire() = default;

    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream);

    const OxaString& getSourceName() const { return m_sourceName; }
    bool isSourceOutput() const { return m_sourceIsOutput; }
    const OxaString& getSourcePortName() const { return m_sourcePortName; }
    ULong getSourcePortIndex() const { return m_sourcePortIndex; }
    const OxaString& getDestinationName() const { return m_destinationName; }
    bool isDestinationOutput() const { return m_destinationIsOutput; }
    const OxaString& getDestinationPortName() const { return m_destinationPortName; }
    ULong getDestinationPortIndex() const { return m_destinationPortIndex; }

    bool operator==(const Wire& other) const;
    bool operator!=(const Wire& other) const { return !(*this == other); }

private:
    OxaString m_sourceName;
    // True for an output port of a child, false when the holder's own input feeds inward. The
    // destination flag runs the other way: false for a child's input, true for the holder's own
    // output.
    bool m_sourceIsOutput;
    OxaString m_sourcePortName;
    ULong m_sourcePortIndex;
    OxaString m_destinationName;
    bool m_destinationIsOutput;
    OxaString m_destinationPortName;
    ULong m_destinationPortIndex;
};

OxaStream& operator<<(OxaStream& stream, const Wire& wire);
OxaStream& operator>>(OxaStream& stream, Wire& wire);

} // namespace Kst

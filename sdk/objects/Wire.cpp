/*
 * Describes a connection between a source and a destination port, each given by object name,
 * direction flag and either port name or port index. The class only stores, compares and streams
 * these fields; it does not resolve a name to an index. The stream operators delegate to write and
 * read, which must keep the same field order.
 */
#include "objects/Wire.h"

#include "values/OxaStream.h"

namespace Kst {

Wire::Wire()
    : m_sourceIsOutput(false)
    , m_sourcePortIndex(0)
    , m_destinationIsOutput(false)
    , m_destinationPortIndex(0)
{
}

// Names the ports by name and leaves both indexes 0, so an index of 0 alone does not show that a
// port was given by index.
Wire::Wire(const OxaString& sourceName, const OxaString& sourcePortName, bool sourceIsOutput,
           const OxaString& destinationName, const OxaString& destinationPortName, bool destinationIsOutput)
    : m_sourceName(sourceName)
    , m_sourceIsOutput(sourceIsOutput)
    , m_sourcePortName(sourcePortName)
    , m_sourcePortIndex(0)
    , m_destinationName(destinationName)
    , m_destinationIsOutput(destinationIsOutput)
    , m_destinationPortName(destinationPortName)
    , m_destinationPortIndex(0)
{
}

// Names the ports by index and leaves both port names empty.
Wire::Wire(const OxaString& sourceName, ULong sourcePortIndex, bool sourceIsOutput, const OxaString& destinationName,
           ULong destinationPortIndex, bool destinationIsOutput)
    : m_sourceName(sourceName)
    , m_sourceIsOutput(sourceIsOutput)
    , m_sourcePortIndex(sourcePortIndex)
    , m_destinationName(destinationName)
    , m_destinationIsOutput(destinationIsOutput)
    , m_destinationPortIndex(destinationPortIndex)
{
}

void Wire::write(OxaStream& stream) const
{
    // Both forms of port reference are written, used or not, so the record has the same fields
    // whichever constructor made the wire.
    stream.writeString(m_sourceName);
    stream.writeUByte(m_sourceIsOutput ? 1 : 0);
    stream.writeString(m_sourcePortName);
    stream.writeULong(m_sourcePortIndex);
    stream.writeString(m_destinationName);
    stream.writeUByte(m_destinationIsOutput ? 1 : 0);
    stream.writeString(m_destinationPortName);
    stream.writeULong(m_destinationPortIndex);
}

void Wire::read(OxaStream& stream)
{
    stream.readString(m_sourceName);
    // Any nonzero byte counts as an output.
    m_sourceIsOutput = stream.readUByte() != 0;
    stream.readString(m_sourcePortName);
    m_sourcePortIndex = stream.readULong();
    stream.readString(m_destinationName);
    m_destinationIsOutput = stream.readUByte() != 0;
    stream.readString(m_destinationPortName);
    m_destinationPortIndex = stream.readULong();
}

bool Wire::operator==(const Wire& other) const
{
    // Compares the stored fields, not the ports they lead to: a wire to port "In" with index 0
    // differs from one with an empty name and index 0, even if both mean the same port. Direction
    // matters as well, so swapping source and destination gives an unequal wire unless both ends
    // are alike.
    return m_sourceName == other.m_sourceName && m_sourceIsOutput == other.m_sourceIsOutput
           && m_sourcePortName == other.m_sourcePortName && m_sourcePortIndex == other.m_sourcePortIndex
           && m_destinationName == other.m_destinationName && m_destinationIsOutput == other.m_destinationIsOutput
           && m_destinationPortName == other.m_destinationPortName
           && m_destinationPortIndex == other.m_destinationPortIndex;
}

OxaStream& operator<<(OxaStream& stream, const Wire& wire)
{
    wire.write(stream);
    // Returning the stream allows several wires to be chained in one expression.
    return stream;
}

OxaStream& operator>>(OxaStream& stream, Wire& wire)
{
    wire.read(stream);
    return stream;
}

} // namespace Kst

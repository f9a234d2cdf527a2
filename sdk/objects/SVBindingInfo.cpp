/*
 * Holds the plain data of a binding and its stream record. The record has no field tags, so write
 * and read must list the same fields in the same order and widths; a change to one needs the same
 * change in the other.
 */
#include "objects/SVBindingInfo.h"

#include "values/OxaStream.h"

namespace Kst {

// Gives defined values to an instance that is to be filled by read.
SVBindingInfo::SVBindingInfo()
    : m_svId(0)
    , m_daId(0)
    , m_parameterId(0)
    , m_rawCopy(false)
    , m_onChange(false)
{
}

// The index comes last among the arguments but stands before the script in the record.
SVBindingInfo::SVBindingInfo(UWord svId, ULong daId, ULong parameterId, const OxaString& script, bool rawCopy,
                             bool onChange, const DAParameterIndex& index)
    : m_svId(svId)
    , m_daId(daId)
    , m_parameterId(parameterId)
    , m_index(index)
    , m_script(script)
    , m_rawCopy(rawCopy)
    , m_onChange(onChange)
{
}

void SVBindingInfo::write(OxaStream& stream) const
{
    stream.writeUWord(m_svId);
    stream.writeULong(m_daId);
    stream.writeULong(m_parameterId);
    m_index.write(stream);
    stream.writeString(m_script);
    stream.writeUByte(m_rawCopy ? 1 : 0);
    stream.writeUByte(m_onChange ? 1 : 0);
}

void SVBindingInfo::read(OxaStream& stream)
{
    m_svId = stream.readUWord();
    m_daId = stream.readULong();
    m_parameterId = stream.readULong();
    m_index.read(stream);
    stream.readString(m_script);
    // Written as 1 or 0, yet any nonzero byte reads as true.
    m_rawCopy = stream.readUByte() != 0;
    m_onChange = stream.readUByte() != 0;
}

bool SVBindingInfo::operator==(const SVBindingInfo& other) const
{
    // Every field counts, so two bindings that differ only in their on-change flag are unequal.
    return m_svId == other.m_svId && m_daId == other.m_daId && m_parameterId == other.m_parameterId
           && m_index == other.m_index && m_script == other.m_script && m_rawCopy == other.m_rawCopy
           && m_onChange == other.m_onChange;
}

} // namespace Kst

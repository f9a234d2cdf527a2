/*
 * Stores and streams the untyped fields of a parameter definition. The eight fields are written
 * one after another without tags, so readBase can only recover them by reading in exactly the
 * order writeBase used.
 */
#include "abstractions/DAParameterDefinitionBase.h"

#include "values/OxaStream.h"

namespace Kst {

DAParameterDefinitionBase::DAParameterDefinitionBase(ULong id, const OxaString& name, ULong flags, ULong width,
                                                     ULong height, const OxaString& widthProperty,
                                                     const OxaString& heightProperty)
    : m_id(id)
    , m_name(name)
    , m_width(width)
    , m_height(height)
    , m_flags(flags)
    , m_widthProperty(widthProperty)
    , m_heightProperty(heightProperty)
    , m_connectionType(0)
{
}

// Zero dimensions mark nothing usable yet; readBase is expected to supply every field.
DAParameterDefinitionBase::DAParameterDefinitionBase()
    : m_id(0)
    , m_width(0)
    , m_height(0)
    , m_flags(0)
    , m_connectionType(0)
{
}

DAParameterDefinitionBase::~DAParameterDefinitionBase() = default;

void DAParameterDefinitionBase::writeBase(OxaStream& stream) const
{
    // A field added or moved here needs the same change in readBase, or every later value in the
    // stream is misread.
    stream.writeULong(m_id);
    stream.writeString(m_name);
    stream.writeULong(m_width);
    stream.writeULong(m_height);
    stream.writeULong(m_flags);
    stream.writeString(m_widthProperty);
    stream.writeString(m_heightProperty);
    stream.writeULong(m_connectionType);
}

void DAParameterDefinitionBase::readBase(OxaStream& stream)
{
    // Fields are assigned as they arrive, so an exception part way through leaves the earlier ones
    // already replaced.
    m_id = stream.readULong();
    stream.readString(m_name);
    m_width = stream.readULong();
    m_height = stream.readULong();
    m_flags = stream.readULong();
    stream.readString(m_widthProperty);
    stream.readString(m_heightProperty);
    m_connectionType = stream.readULong();
}

} // namespace Kst

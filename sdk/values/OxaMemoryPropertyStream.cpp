/*
 * Adds a property header to a memory stream: one constructor writes it from given properties, the
 * other reads it from given bytes, and getProperty then answers from it.
 */
#include "values/OxaMemoryPropertyStream.h"

namespace Kst {

OxaMemoryPropertyStream::OxaMemoryPropertyStream(const OxaStreamProperties::PropertyMap& properties, ULong capacity)
    : OxaMemoryStream(capacity)
    , m_properties(properties)
{
    m_properties.write(*this);
}

OxaMemoryPropertyStream::OxaMemoryPropertyStream(const UByte* bytes, ULong length)
    : OxaMemoryStream(length)
{
    // The bytes go in as an ordinary write, so they raise the write count. The header can be read
    // only once they are there.
    writeBytes(bytes, length);
    m_properties.read(*this);
}

OxaMemoryPropertyStream::~OxaMemoryPropertyStream() = default;

ULong OxaMemoryPropertyStream::getProperty(ULong id) const
{
    return m_properties.getProperty(id);
}

} // namespace Kst

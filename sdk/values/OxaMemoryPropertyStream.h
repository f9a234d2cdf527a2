#pragma once

#include "values/OxaMemoryStream.h"
#include "values/OxaStreamProperties.h"

namespace Kst {

// A memory stream whose bytes begin with a property header.
class OxaMemoryPropertyStream : public OxaMemoryStream
{
public:
    // Empty stream that starts with the header of these properties.
    OxaMemoryPropertyStream(const OxaStreamProperties::PropertyMap& properties, ULong capacity = 100);
    // Takes a copy of the bytes and reads their header; OxaStreamVersionException on a bad version.
    OxaMemoryPropertyStream(const UByte* bytes, ULong length);
    ~OxaMemoryPropertyStream() override;

    ULong getProperty(ULong id) const override;
    const OxaStreamProperties& getProperties() const { return m_properties; }

private:
    OxaStreamProperties m_properties;
};

} // namespace Kst

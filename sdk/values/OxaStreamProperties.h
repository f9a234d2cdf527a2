#pragma once

#include "values/OxaType.h"

#include <map>

namespace Kst {

class OxaStream;

// The property header that starts a stream meant to outlive its writer: the
// format version (id 0) and the string encoding (id 1), among others.
class OxaStreamProperties
{
public:
    typedef std::map<ULong, ULong> PropertyMap;

    OxaStreamProperties();
    explicit OxaStreamProperties(const PropertyMap& properties);
    virtual ~OxaStreamProperties();

    // Sets the format version to the current one, then writes the header.
    void write(OxaStream& stream);
    // Reads a header; OxaStreamVersionException when its version is newer than ours or missing.
    void read(OxaStream& stream);

    // The stored value, or OxaStream::PropertyAbsent.
    ULong get(ULong id) const;
    // The stored value, else the default of a plain stream.
    ULong getProperty(ULong id) const;

    const PropertyMap& getProperties() const { return m_properties; }

private:
    PropertyMap m_properties;
};

} // namespace Kst

#pragma once

#include "values/OxaMemoryStream.h"

namespace KstTest {

// A memory stream that reports an older format version.
class VersionedStream : public Kst::OxaMemoryStream
{
public:
    explicit VersionedStream(Kst::ULong version)
        : Kst::OxaMemoryStream(100)
        , m_version(version)
    {
    }
    Kst::ULong getProperty(Kst::ULong id) const override
    {
        return id == PropertyFormatVersion ? m_version : Kst::OxaMemoryStream::getProperty(id);
    }

private:
    Kst::ULong m_version;
};

} // namespace KstTest

#pragma once

#include "values/OxaStream.h"
#include "values/OxaStreamProperties.h"

#include <fstream>
#include <string>

namespace Kst {

// A file that starts with a property header, opened for reading.
class OxaFileInputStream : public OxaStream
{
public:
    // Opens the file and reads its header. OxaStreamReadException when it cannot be
    // opened or is too short; OxaStreamVersionException for a header of a newer version.
    explicit OxaFileInputStream(const std::string& path);
    ~OxaFileInputStream() override;

    void readBytes(void* destination, ULong n) override;
    // Always fails: the stream is read-only.
    void writeBytes(const void* source, ULong n) override;
    void flush() override;
    ULong getProperty(ULong id) const override;

    const OxaStreamProperties& getProperties() const { return m_properties; }

private:
    std::ifstream m_file;
    OxaStreamProperties m_properties;
};

} // namespace Kst

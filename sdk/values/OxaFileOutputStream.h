#pragma once

#include "values/OxaStream.h"
#include "values/OxaStreamProperties.h"

#include <fstream>
#include <string>

namespace Kst {

// A file that starts with a property header, opened for writing.
class OxaFileOutputStream : public OxaStream
{
public:
    // Creates or empties the file and writes the header; OxaStreamWriteException when
    // it cannot be opened.
    OxaFileOutputStream(const std::string& path,
                        const OxaStreamProperties::PropertyMap& properties = OxaStreamProperties::PropertyMap());
    ~OxaFileOutputStream() override;

    // Always fails: the stream is write-only.
    void readBytes(void* destination, ULong n) override;
    void writeBytes(const void* source, ULong n) override;
    void flush() override;
    ULong getProperty(ULong id) const override;

    // Closes the file. A failure (for example buffered bytes that cannot be stored)
    // is printed and thrown as OxaStreamWriteException, so data loss is never silent.
    virtual void close();

    const OxaStreamProperties& getProperties() const { return m_properties; }

private:
    std::ofstream m_file;
    OxaStreamProperties m_properties;
};

} // namespace Kst

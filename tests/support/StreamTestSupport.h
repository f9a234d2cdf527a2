#pragma once

#include "values/OxaMemoryStream.h"

#include <string>
#include <vector>

// Bytes held by a memory stream, for comparison with expected layouts.
inline std::vector<Kst::UByte> bytesOf(const Kst::OxaMemoryStream& stream)
{
    return stream.getBytes();
}

inline std::vector<Kst::UByte> ulongs(std::initializer_list<Kst::ULong> values)
{
    std::vector<Kst::UByte> bytes;
    for (Kst::ULong v : values) {
        bytes.push_back(Kst::UByte(v >> 24));
        bytes.push_back(Kst::UByte(v >> 16));
        bytes.push_back(Kst::UByte(v >> 8));
        bytes.push_back(Kst::UByte(v));
    }
    return bytes;
}

// A memory stream that starts out holding the given bytes.
class ByteStream : public Kst::OxaMemoryStream
{
public:
    explicit ByteStream(const std::vector<Kst::UByte>& bytes)
        : Kst::OxaMemoryStream(100)
    {
        writeBytes(bytes.data(), static_cast<Kst::ULong>(bytes.size()));
    }
};

// Message of the KstException that running f throws, or "" when none is thrown.
template <typename Exception, typename F>
std::string thrownText(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// Typed values read from arbitrary stream bytes: must fail cleanly, never crash or over-allocate.
#include "values/OxaMemoryStream.h"
#include "values/OxaValue.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kst::OxaMemoryStream stream(static_cast<Kst::ULong>(size));
    stream.writeBytes(data, static_cast<Kst::ULong>(size));
    try {
        while (true) {
            Kst::OxaValue value;
            stream >> value;
        }
    } catch (const std::exception&) {
    }
    return 0;
}

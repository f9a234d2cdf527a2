#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

namespace Kst {

class ObjectOutputBuffer;

// Text stream of one object: each flush delivers the text written so far as one
// diagnostic line under the stream's category and number.
class ObjectOutput : public std::ostream
{
public:
    ObjectOutput(std::int32_t category, std::uint32_t number);
    ~ObjectOutput() override;

    ObjectOutput(const ObjectOutput&) = delete;
    ObjectOutput& operator=(const ObjectOutput&) = delete;

private:
    std::unique_ptr<ObjectOutputBuffer> m_buffer;
};

} // namespace Kst

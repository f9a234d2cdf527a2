/*
 * Joins a standard output stream to a buffer that the stream owns and that delivers its text on
 * flush.
 */
#include "values/ObjectOutput.h"

#include "values/ObjectOutputBuffer.h"

namespace Kst {

ObjectOutput::ObjectOutput(std::int32_t category, std::uint32_t number)
    : std::ostream(nullptr)
    , m_buffer(std::make_unique<ObjectOutputBuffer>(category, number))
{
    // The base is constructed before m_buffer exists, so it starts with null and gets the buffer
    // here.
    rdbuf(m_buffer.get());
}

ObjectOutput::~ObjectOutput()
{
    // m_buffer dies before the ostream base, so the base must let go of it first.
    rdbuf(nullptr);
}

} // namespace Kst

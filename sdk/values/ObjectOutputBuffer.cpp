/*
 * Collects stream text and turns each flush into one print call on the current receiver, even when
 * no text was written.
 */
#include "values/ObjectOutputBuffer.h"

#include "values/ObjectOutputHandler.h"

namespace Kst {

ObjectOutputBuffer::ObjectOutputBuffer(std::int32_t category, std::uint32_t number)
    : std::stringbuf(std::ios_base::in | std::ios_base::out)
    , m_category(category)
    , m_number(number)
{
}

int ObjectOutputBuffer::sync()
{
    const std::string text = str();
    // Emptied before print is called, so the next flush does not repeat this text even if the
    // receiver throws.
    str(std::string());
    getObjectOutputHandler()->print(m_category, m_number, text);
    return 0;
}

} // namespace Kst

#pragma once

#include <cstdint>
#include <sstream>

namespace Kst {

// String buffer that hands its collected text to the diagnostic receiver on every flush.
class ObjectOutputBuffer : public std::stringbuf
{
public:
    ObjectOutputBuffer(std::int32_t category, std::uint32_t number);

    std::int32_t getCategory() const { return m_category; }
    std::uint32_t getNumber() const { return m_number; }

protected:
    int sync() override;

private:
    std::int32_t m_category;
    std::uint32_t m_number;
};

} // namespace Kst

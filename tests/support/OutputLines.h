#pragma once

#include "values/ObjectOutputHandler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KstTest {

// Keeps the diagnostic lines, as category, separator and text, while it is
// installed.
class OutputLines : public Kst::ObjectOutputHandler
{
public:
    explicit OutputLines(const std::string& separator = " ")
        : m_separator(separator)
        , m_previous(Kst::setObjectOutputHandler(this))
    {
    }
    ~OutputLines() override { Kst::setObjectOutputHandler(m_previous); }

    void print(std::int32_t category, std::uint32_t, const std::string& text) override
    {
        lines.push_back(std::to_string(category) + m_separator + text);
    }

    std::vector<std::string> lines;

private:
    std::string m_separator;
    Kst::ObjectOutputHandler* m_previous;
};

} // namespace KstTest

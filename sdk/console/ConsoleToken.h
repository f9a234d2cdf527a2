#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Kst {

// One token of a console line: a view of part of the line text. It stays
// valid only while the line it was cut from lives and is unchanged.
class ConsoleToken
{
public:
    ConsoleToken() = default;
    ConsoleToken(const std::string& text, std::size_t start, std::size_t length);

    std::size_t getStart() const { return m_start; }
    std::size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }
    const char* data() const { return m_text ? m_text->data() + m_start : ""; }
    std::string_view view() const { return std::string_view(data(), m_length); }

    bool operator==(std::string_view text) const { return view() == text; }
    bool operator!=(std::string_view text) const { return view() != text; }

    // A token over part of this one, of the same line.
    ConsoleToken part(std::size_t offset, std::size_t length) const;

    // Replaces the target's text in place, so that a warm target keeps its buffer.
    void copyTo(std::string& target) const;

private:
    const std::string* m_text = nullptr;
    std::size_t m_start = 0;
    std::size_t m_length = 0;
};

} // namespace Kst

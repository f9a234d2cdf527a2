#pragma once

#include <exception>
#include <string>

namespace Kst {

// Failure of the XML reading layer: a document that does not load, a missing
// element, attribute or text, or a value text that does not convert.
class XmlException : public std::exception
{
public:
    explicit XmlException(std::string message);

    const char* what() const noexcept override;
    const std::string& message() const noexcept { return m_message; }

private:
    std::string m_message;
};

} // namespace Kst

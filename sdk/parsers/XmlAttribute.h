#pragma once

#include <string>

namespace Kst {

// One attribute of an element: its name and its value text as written.
class XmlAttribute
{
public:
    XmlAttribute(std::string name, std::string value);

    const std::string& name() const { return m_name; }
    const std::string& value() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};

} // namespace Kst

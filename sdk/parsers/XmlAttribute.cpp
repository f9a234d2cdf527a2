/*
 * Builds an attribute by moving both strings into place, which spares callers that pass
 * temporaries a copy.
 */
#include "parsers/XmlAttribute.h"

#include <utility>

namespace Kst {

XmlAttribute::XmlAttribute(std::string name, std::string value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

} // namespace Kst

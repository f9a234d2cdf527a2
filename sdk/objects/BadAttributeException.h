#pragma once

#include "objects/AttributeException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadAttributeException : public AttributeException
{
public:
    explicit BadAttributeException(UWord attributeId);
    explicit BadAttributeException(const std::string& attributeName);
    BadAttributeException(const BadAttributeException&) = default;
    ~BadAttributeException() override;
};

} // namespace Kst

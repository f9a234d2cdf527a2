/*
 * Reports an attribute whose type does not match; a handler for AttributeException catches it too.
 */
#pragma once

#include "objects/AttributeException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadAttributeTypeException : public AttributeException
{
public:
    explicit BadAttributeTypeException(UWord attributeId);
    BadAttributeTypeException(const BadAttributeTypeException&) = default;
    ~BadAttributeTypeException() override;
};

} // namespace Kst

/*
 * An AttributeException raised for an attribute id that is already in use; the id survives only
 * inside the message text, not as a field.
 */
#pragma once

#include "objects/AttributeException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class DuplicateAttributeException : public AttributeException
{
public:
    explicit DuplicateAttributeException(UWord attributeId);
    DuplicateAttributeException(const DuplicateAttributeException&) = default;
    ~DuplicateAttributeException() override;
};

} // namespace Kst

/*
 * Common base for attribute errors, such as a type mismatch, that sets no message itself.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class AttributeException : public KstException
{
public:
    AttributeException() = default;
    AttributeException(const AttributeException&) = default;
    ~AttributeException() override;
};

} // namespace Kst

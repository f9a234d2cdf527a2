/*
 * Reports an object that was not found, by number or by name; neither argument type converts to it
 * implicitly.
 */
#pragma once

#include "objects/KstException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadObjectException : public KstException
{
public:
    explicit BadObjectException(Long objectId);
    explicit BadObjectException(const std::string& objectName);
    BadObjectException(const BadObjectException&) = default;
    ~BadObjectException() override;
};

} // namespace Kst

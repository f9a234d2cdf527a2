/*
 * Signals a missing device abstraction factory by its type alone; the constructor takes no
 * details.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class NoDAFactoryException : public KstException
{
public:
    NoDAFactoryException();
    NoDAFactoryException(const NoDAFactoryException&) = default;
    ~NoDAFactoryException() override;
};

} // namespace Kst

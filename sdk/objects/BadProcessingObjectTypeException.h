/*
 * ClassRegistry throws the id form for a creator entry that holds null, and the name form for a
 * class name it cannot find.
 */
#pragma once

#include "objects/KstException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class BadProcessingObjectTypeException : public KstException
{
public:
    explicit BadProcessingObjectTypeException(UWord classId);
    explicit BadProcessingObjectTypeException(const std::string& className);
    BadProcessingObjectTypeException(const BadProcessingObjectTypeException&) = default;
    ~BadProcessingObjectTypeException() override;
};

} // namespace Kst

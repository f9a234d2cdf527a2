/*
 * Declares the exception for a failed stream read, made with or without the offset.
 */
#pragma once

#include "objects/KstException.h"
#include "values/OxaType.h"

#include <string>

namespace Kst {

class OxaStreamReadException : public KstException
{
public:
    OxaStreamReadException();
    // Explicit, so a plain number never turns into an exception unnoticed.
    explicit OxaStreamReadException(Long offset);
    OxaStreamReadException(const OxaStreamReadException&) = default;
    ~OxaStreamReadException() override;
};

} // namespace Kst

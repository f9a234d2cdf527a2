/*
 * Declares a separate KstException type for a second PO parent, the opposite case to a missing
 * one.
 */
#pragma once

#include "objects/KstException.h"

#include <string>

namespace Kst {

class ParentPoAlreadySetException : public KstException
{
public:
    ParentPoAlreadySetException();
    ParentPoAlreadySetException(const ParentPoAlreadySetException&) = default;
    ~ParentPoAlreadySetException() override;
};

} // namespace Kst

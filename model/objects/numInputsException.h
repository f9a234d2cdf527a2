#pragma once

#include "base/Exceptions.h"

// A fixed router whose NumInputs cannot reach the source its RouteMix names.
class numInputsException : public Kst::KstException
{
public:
    numInputsException();
};

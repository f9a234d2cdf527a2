/*
 * Names its own version and always reports status 2, running.
 */
#include "objects/WexX.h"

WexX::WexX()
{
    version = "Linux WexX";
}

WexX::~WexX() = default;

std::uint8_t WexX::getStatus()
{
    return 2;
}

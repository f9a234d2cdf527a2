/*
 * Reports status 2, on which DanteCard starts its regular polling.
 */
#include "objects/Dante.h"

Dante::Dante() = default;

Dante::~Dante() = default;

std::uint8_t Dante::getStatus()
{
    return 2;
}

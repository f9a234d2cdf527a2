#pragma once

#include "objects/CDante.h"

// The Dante card of this system: running, with the default data. It talks
// to no hardware.
class Dante : public CDante
{
public:
    Dante();
    ~Dante() override;

    std::uint8_t getStatus() override;
};

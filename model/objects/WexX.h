#pragma once

#include "objects/CWexX.h"

// The Wex card of this system: running, with the default data. It talks to
// no hardware.
class WexX : public CWexX
{
public:
    WexX();
    ~WexX() override;

    std::uint8_t getStatus() override;
};

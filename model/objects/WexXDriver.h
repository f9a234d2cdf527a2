#pragma once

#include "objects/CardDriver.h"
#include "objects/WexX.h"

// The process's one Wex driver.
class WexXDriver : public CardDriver<WexX, WexXDriver>
{
public:
    WexXDriver();
    ~WexXDriver() override;
};

#pragma once

#include "objects/CardDriver.h"
#include "objects/Dante.h"

// The process's one Dante driver.
class DanteDriver : public CardDriver<Dante, DanteDriver>
{
public:
    DanteDriver();
    ~DanteDriver() override;
};

#pragma once

#include "objects/Dante.h"

// The process's one Dante driver, with its open/close bookkeeping.
class DanteDriver : public Dante
{
public:
    DanteDriver();
    ~DanteDriver() override;

    // Opens the card unless it is open; true while it is open.
    bool driverOpen();
    void driverClose();

    // Created on the first call, destroyed when the process exits.
    static DanteDriver& instance();
    // Makes instance() answer with another driver (not owned) until it is
    // called again with null. For tests, which have no card either.
    static void useInstance(DanteDriver* driver);

private:
    bool isOpen;
};

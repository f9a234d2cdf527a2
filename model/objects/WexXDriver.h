#pragma once

#include "objects/WexX.h"

// The process's one Wex driver, with its open/close bookkeeping.
class WexXDriver : public WexX
{
public:
    WexXDriver();
    ~WexXDriver() override;

    // Opens the card unless it is open; true while it is open.
    bool driverOpen();
    void driverClose();

    // Created on the first call, destroyed when the process exits.
    static WexXDriver& instance();
    // Makes instance() answer with another driver (not owned) until it is
    // called again with null. For tests, which have no card either.
    static void useInstance(WexXDriver* driver);

private:
    bool isOpen;
};

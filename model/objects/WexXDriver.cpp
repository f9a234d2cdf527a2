#include "objects/WexXDriver.h"

namespace {

WexXDriver* replacement = nullptr;

} // namespace

WexXDriver::WexXDriver()
    : isOpen(false)
{
}

WexXDriver::~WexXDriver()
{
    driverClose();
}

bool WexXDriver::driverOpen()
{
    if (!isOpen) {
        open();
        isOpen = true;
    }
    return isOpen;
}

void WexXDriver::driverClose()
{
    if (isOpen)
        close();
    isOpen = false;
}

WexXDriver& WexXDriver::instance()
{
    if (replacement)
        return *replacement;
    static WexXDriver driver;
    return driver;
}

void WexXDriver::useInstance(WexXDriver* driver)
{
    replacement = driver;
}

#include "objects/DanteDriver.h"

namespace {

DanteDriver* replacement = nullptr;

} // namespace

DanteDriver::DanteDriver()
    : isOpen(false)
{
}

DanteDriver::~DanteDriver()
{
    driverClose();
}

bool DanteDriver::driverOpen()
{
    if (!isOpen) {
        open();
        isOpen = true;
    }
    return isOpen;
}

void DanteDriver::driverClose()
{
    if (isOpen)
        close();
    isOpen = false;
}

DanteDriver& DanteDriver::instance()
{
    if (replacement)
        return *replacement;
    static DanteDriver driver;
    return driver;
}

void DanteDriver::useInstance(DanteDriver* driver)
{
    replacement = driver;
}

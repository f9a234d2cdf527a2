/*
 * Defines the driver's default constructor and destructor outside the class.
 */
#include "objects/WexXDriver.h"

WexXDriver::WexXDriver() = default;

WexXDriver::~WexXDriver() = default;

/*
 * Adds nothing of its own; CardDriver keeps the open state.
 */
#include "objects/DanteDriver.h"

DanteDriver::DanteDriver() = default;

DanteDriver::~DanteDriver() = default;

/*
 * Defines the virtual destructor of an otherwise purely abstract interface, outside the class.
 */
#include "objects/IDante.h"

IDante::~IDante() = default;

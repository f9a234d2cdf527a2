/*
 * Gives an otherwise purely abstract interface its virtual destructor, outside the class.
 */
#include "objects/IWexX.h"

IWexX::~IWexX() = default;

/*
 * Defines the destructor of a plain record of texts.
 */
#include "tuning/Speaker.h"

Speaker::~Speaker() = default;

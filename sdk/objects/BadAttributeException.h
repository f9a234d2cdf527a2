#pragma once

// Moved: include "base/Exceptions.h" instead. This forwarding header is temporary.
#include "base/Exceptions.h"

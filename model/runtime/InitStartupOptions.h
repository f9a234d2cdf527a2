#pragma once

// Moved to model/common; kept while code that names the old path lands.
#include "common/InitStartupOptions.h"

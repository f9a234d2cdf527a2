#pragma once

#include "addresses/InternalAddress.h"

namespace KstTest {

// The model's own requester, which every rights check lets through.
inline const Kst::InternalAddress internal;

} // namespace KstTest

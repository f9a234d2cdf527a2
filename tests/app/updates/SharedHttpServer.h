#pragma once

#include "appsupport/HttpTestServer.h"

namespace KstTest {

// The one HTTP server of this test program, started before the first test and
// stopped after the last; tests keep apart by serving below paths of their own.
HttpTestServer& sharedHttpServer();

} // namespace KstTest

#pragma once

class TCPAdaptor;

namespace KstTest {

// Points the settings at the shared model host (its port, 127.0.0.1, its
// built-in user's password) and logs the link in; whether it is logged in
// within the wait. Call it inside a sandbox: it writes the settings.
bool logInToSharedHost(TCPAdaptor& link);

} // namespace KstTest

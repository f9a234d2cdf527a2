#pragma once

#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace KstTest {

// One model host for every test of a program that needs one (starting it is
// the slow part): started on first use over the shipped resources and a data
// folder of its own outside any sandbox, stopped at the program's end. Tests
// that share it must not count on values other tests may have set. It takes
// sensor readings on its standard input (ModelHostProcess::tell), as the DSP
// would give them.
class SharedModelHost
{
public:
    // Options the host starts with (ModelHostProcess); before the first get().
    static void setOptions(std::vector<std::string> options);
    // std::runtime_error when the host does not start.
    static ModelHostProcess& get();
    // Stops the host and starts it again on the same port and data folder
    // (the processor going away and coming back); std::runtime_error when it
    // does not start.
    static ModelHostProcess& restart();
    // The built-in user, whose password is its name on a fresh host.
    static std::string user();
    // A console logged in as the built-in user.
    static std::unique_ptr<LoopbackPeer> login();
    // The text of a state variable (a console path, "\\\\Node\\SV\\DeviceName") as a
    // console of its own reads it; empty when the host does not answer it.
    static std::string read(const std::string& path);
};

} // namespace KstTest

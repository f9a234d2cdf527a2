#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace KstTest {

// A process's resident set in MB ("self" or a process id), from /proc; 0 when unreadable.
inline double residentMegabytes(const std::string& process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream value(line.substr(6));
            double kilobytes = 0;
            value >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

} // namespace KstTest

#pragma once

// What the console benchmarks share to measure Redis beside the console server: a
// free loopback port for a redis-server of their own, and redis-benchmark's GET rate.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace BenchSupport {

inline std::uint16_t freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// GETs per second redis-benchmark reaches against the redis-server on 127.0.0.1 at
// the port; 0 when it cannot run.
inline double redisBenchmarkGetRate(const std::string& port, int clients, int pipeline, int requests)
{
    const std::string command = "redis-benchmark -h 127.0.0.1 -p " + port + " -c " + std::to_string(clients)
                                + " -P " + std::to_string(pipeline) + " -n " + std::to_string(requests)
                                + " -t get --csv 2>/dev/null </dev/null";
    double rate = 0;
    if (FILE* output = ::popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, output)) {
            double value = 0;
            if (std::sscanf(line, "\"GET\",\"%lf\"", &value) == 1)
                rate = value;
        }
        ::pclose(output);
    }
    return rate;
}

} // namespace BenchSupport

#pragma once

#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "support/PollUntil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace KstTest {

// The model host (tests/host, or the executable MORAVEX_MODEL_HOST in the environment
// names) as a child process over an XML folder and a data folder of the test's own, its
// console server on 127.0.0.1 at a free port. The host is stopped with SIGTERM when the
// object goes.
class ModelHostProcess
{
public:
    static constexpr int StartTimeoutMs = 30000;

    // Starts the host (options follow the port); started() tells whether its
    // console server listens.
    explicit ModelHostProcess(const std::filesystem::path& dataFolder,
                              const std::string& xmlFolder = std::string(MORAVEX_RESOURCES_DIR) + "/xml/",
                              std::uint16_t port = 0, const std::vector<std::string>& options = {})
    {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        const char* const chosen = std::getenv("MORAVEX_MODEL_HOST");
        const std::string host = chosen && *chosen ? chosen : MORAVEX_MODEL_HOST;
        const std::string data = dataFolder.string();
        const std::string portText = std::to_string(port);
        std::vector<char*> arguments;
        for (const std::string* argument : {&host, &xmlFolder, &data, &portText})
            arguments.push_back(const_cast<char*>(argument->c_str()));
        for (const std::string& option : options)
            arguments.push_back(const_cast<char*>(option.c_str()));
        arguments.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(in[0], STDIN_FILENO);
            for (int fd : {out[0], out[1], in[0], in[1]})
                ::close(fd);
            ::execv(host.c_str(), arguments.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        m_out = out[0];
        m_in = in[1];
        readStartup();
        // Whatever the host writes later is read and dropped, so it never blocks on a full pipe.
        m_drain = std::thread([fd = m_out] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {}
        });
    }
    ~ModelHostProcess()
    {
        stop();
        m_drain.join();
        ::close(m_out);
        ::close(m_in);
    }
    ModelHostProcess(const ModelHostProcess&) = delete;
    ModelHostProcess& operator=(const ModelHostProcess&) = delete;

    bool started() const { return m_port != 0; }
    pid_t pid() const { return m_pid; }
    std::uint16_t port() const { return m_port; }
    // Standard output up to the port line (or to the host's end when it did not start).
    const std::string& startupOutput() const { return m_output; }

    // Writes a line to the host's standard input (read with --sensor-reports).
    void tell(const std::string& line) const
    {
        const std::string bytes = line + "\n";
        if (::write(m_in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("the model host does not take input");
    }

    // A connection whose greeting has been read.
    std::unique_ptr<LoopbackPeer> connect() const
    {
        auto peer = std::make_unique<LoopbackPeer>(m_port);
        if (peer->read(ConsoleGreeting.size()) != ConsoleGreeting)
            throw std::runtime_error("no console greeting from the model host");
        return peer;
    }
    // The same, logged in.
    std::unique_ptr<LoopbackPeer> connectAs(const std::string& user, const std::string& password) const
    {
        return loggedInConsole(m_port, user, password);
    }

    // Sends the signal and waits for the host (SIGKILL after ten seconds); its exit
    // code, or 128 + the signal that ended it, or -1 when it had already ended.
    int stop(int signal = SIGTERM)
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, signal);
        int status = 0;
        if (!pollUntil([this, &status] { return ::waitpid(m_pid, &status, WNOHANG) != 0; }, std::chrono::seconds(10))) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    void readStartup()
    {
        static const std::string PortLine = "Console port ";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::size_t at = m_output.find(PortLine);
            const std::size_t end = at == std::string::npos ? at : m_output.find('\n', at);
            if (end != std::string::npos) {
                m_port = static_cast<std::uint16_t>(std::stoul(m_output.substr(at + PortLine.size())));
                return;
            }
            pollfd wait{m_out, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return;
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    std::thread m_drain;
    std::uint16_t m_port = 0;
    std::string m_output;
};

} // namespace KstTest

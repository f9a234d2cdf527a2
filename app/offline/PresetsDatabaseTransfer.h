#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kst {
class OxaSocketStream;
} // namespace Kst

// Copies the presets database between a processor and the offline model's
// file over a console connection of its own: log in, then the data block
// "data" is read ("read") or written ("write") in chunks of 1000 bytes,
// reporting the percentage done after each. Blocking, with a 10 s limit on
// every read and write; the calling thread does nothing else meanwhile.
//
// A download lands in the file's ".tmp" first and replaces the file's
// content (SQLite's online backup) only once all of it arrived and it is a
// presets database; the ".tmp" never outlives the call. An upload refuses a
// missing, empty or non-SQLite file before anything is sent, and succeeds
// only when the processor took the block ("writer OK") and then acknowledged
// all of it ("writer Received").
class PresetsDatabaseTransfer
{
public:
    static constexpr std::size_t ChunkBytes = 1000;
    static constexpr std::int32_t TimeoutMs = 10000;
    // Percent, 0 to 100.
    using Progress = std::function<void(float)>;

    PresetsDatabaseTransfer(std::string address, std::uint16_t port, std::string user, std::string password,
                            Progress progress);
    ~PresetsDatabaseTransfer();

    bool receive(const std::string& databasePath);
    bool send(const std::string& databasePath);

private:
    struct Connection;

    // Connected, greeted and logged in; null (with the reason logged) otherwise.
    std::unique_ptr<Connection> open();
    void report(std::uint64_t size, std::uint64_t remaining) const;

    std::string m_address;
    std::uint16_t m_port;
    std::string m_user;
    std::string m_password;
    Progress m_progress;
};

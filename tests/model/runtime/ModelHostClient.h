#pragma once

#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace HostTest {

const std::string User = "quellbarnfoxy";
const std::string DesignPassword = "quellbarnfoxy";

// The model host over the shipped resources and a data folder of the test's
// own, talked to as a client does: console lines and JSON lines over TCP on
// 127.0.0.1, values polled under a deadline.
class ModelHostClient : public ::testing::Test
{
protected:
    static constexpr auto Deadline = std::chrono::seconds(20);

    void SetUp() override { folder = KstTest::makeTempFolder("model-host-client"); }
    void TearDown() override
    {
        host.reset();
        std::filesystem::remove_all(folder);
    }

    // Starts the host on the folder (again, after a stop).
    KstTest::ModelHostProcess& start(const std::vector<std::string>& options = {})
    {
        host = std::make_unique<KstTest::ModelHostProcess>(folder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0,
                                                           options);
        if (!host->started())
            throw std::runtime_error("the model host did not start: " + host->startupOutput());
        return *host;
    }
    std::unique_ptr<KstTest::LoopbackPeer> login() const { return host->connectAs(User, DesignPassword); }

    static std::string ask(KstTest::LoopbackPeer& peer, const std::string& line)
    {
        peer.send(line + "\r\n");
        return peer.readLine();
    }
    static std::string got(const std::string& path, const std::string& value)
    {
        return "get \"" + path + "\" \"" + value + "\"\n";
    }
    // What a subscriber is told of a new value.
    static std::string notice(const std::string& path, const std::string& value)
    {
        return "set \"" + path + "\" \"" + value + "\"\n";
    }
    // The value a "get" shows; the whole reply when it is none.
    static std::string read(KstTest::LoopbackPeer& peer, const std::string& path)
    {
        const std::string reply = ask(peer, "get \"" + path + "\"");
        const std::string head = "get \"" + path + "\" \"";
        if (reply.rfind(head, 0) != 0 || reply.size() < head.size() + 2)
            return reply;
        return reply.substr(head.size(), reply.size() - head.size() - 2);
    }
    // Polls until the value shows or the deadline passes; the value last read.
    static std::string await(KstTest::LoopbackPeer& peer, const std::string& path, const std::string& value)
    {
        const auto end = std::chrono::steady_clock::now() + Deadline;
        std::string shown = read(peer, path);
        while (shown != value && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            shown = read(peer, path);
        }
        return shown;
    }
    // Writes a value (single-quoted, so it may hold double quotes); the reply.
    static std::string set(KstTest::LoopbackPeer& peer, const std::string& path, const std::string& value)
    {
        return ask(peer, "set \"" + path + "\" '" + value + "'");
    }
    // Sends a JSON-RPC line and reads to its final reply; the interim ones
    // ("done":false) are kept when asked for.
    static Json::Value request(KstTest::LoopbackPeer& peer, const std::string& line,
                               std::vector<Json::Value>* interim = nullptr)
    {
        peer.send(line + "\r\n");
        for (;;) {
            const std::string text = peer.readLine();
            Json::Value reply;
            std::string errors;
            std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
            if (!reader->parse(text.data(), text.data() + text.size(), &reply, &errors) || !reply.isObject())
                throw std::runtime_error("no JSON reply to " + line + ": " + text);
            if (!reply.isMember("done") || reply["done"].asBool())
                return reply;
            if (interim)
                interim->push_back(reply);
        }
    }

    std::filesystem::path folder;
    std::unique_ptr<KstTest::ModelHostProcess> host;
};

} // namespace HostTest

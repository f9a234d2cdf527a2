#pragma once

#include "support/IoThread.h"
#include "support/ServerArrangement.h"
#include "support/LockedConsoleLine.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"
#include "console/ConsoleServerSettings.h"
#include "support/ConsoleTestNode.h"
#include "support/LoopbackPeer.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KstTest {

// Every line the callback was handed, in order.
struct LineRecord {
  std::mutex mutex;
  std::vector<std::string> lines;

  // Without the "exit" each connection runs when it is shut down.
  std::vector<std::string> taken() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> sent;
    for (const std::string &line : lines) {
      if (line != "exit\r\n")
        sent.push_back(line);
    }
    return sent;
  }
};

// A console server on 127.0.0.1 and a free port over the test node, in either
// arrangement; torn down on the dispatching thread, as the model does.
class ServerFixture : public testing::TestWithParam<Arrangement> {
protected:
  ~ServerFixture() override { stopServer(); }

  void startServer(bool textMode = true, bool datagrams = false,
                   Kst::ConsoleManager::LineCallback callback = {},
                   const Kst::ConsoleServerSettings &settings = {}) {
    manager = std::make_unique<Kst::ConsoleManager>(
        io.io, dispatcher, callback ? callback : modelLine(), node.access(),
        boost::asio::ip::address_v4::loopback(), 0, textMode, datagrams,
        settings);
  }
  void stopServer() {
    if (manager)
      onDispatcher(dispatcher, [this] { manager.reset(); });
  }

  // Like the model's: one lock around every line, the SDK's failures answered.
  Kst::ConsoleManager::LineCallback modelLine() {
    return lockedConsoleLine(modelMutex);
  }
  // Records each line and answers it "ok".
  Kst::ConsoleManager::LineCallback recordingLine() {
    return [this](Kst::Console &, std::string &line) {
      {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.lines.push_back(line);
      }
      line = "ok\n";
    };
  }

  // A connection whose greeting has been read.
  std::unique_ptr<LoopbackPeer> connect() {
    auto peer = std::make_unique<LoopbackPeer>(manager->getPort());
    EXPECT_EQ("Oxanet Console\r\n", peer->read(16));
    return peer;
  }

  // Polls until the server lists that many connections; false after ten
  // seconds.
  bool waitForConnections(std::size_t count) {
    return pollUntil(
        [this, count] { return manager->getConnectionCount() == count; },
        std::chrono::seconds(10));
  }

  ConsoleTestNode node;
  IoThread io;
  std::unique_ptr<Kst::DispatcherBase> ownDispatcher =
      makeDispatcher(GetParam(), io.io);
  Kst::DispatcherBase &dispatcher = *ownDispatcher;
  std::mutex modelMutex;
  LineRecord record;
  std::unique_ptr<Kst::ConsoleManager> manager;
};

} // namespace KstTest

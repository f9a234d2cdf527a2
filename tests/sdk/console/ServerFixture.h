#pragma once

#include "support/IoThread.h"
#include "support/LockedConsoleLine.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"
#include "net/DispatchHandler.h"
#include "net/ThreadedDispatcher.h"
#include "support/ConsoleTestNode.h"
#include "support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KstTest {

// Queues the work for the dispatching thread; the future is ready once it ran.
inline std::future<void> postToDispatcher(Kst::DispatcherBase &dispatcher,
                                          std::function<void()> work) {
  struct Call : Kst::DispatchHandler {
    std::function<void()> work;
    std::promise<void> done;
    void dispatch(Kst::DispatcherBase &, bool cancelled) override {
      try {
        if (!cancelled)
          work();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    }
  };
  auto call = std::make_unique<Call>();
  call->work = std::move(work);
  std::future<void> done = call->done.get_future();
  dispatcher.post(std::move(call));
  return done;
}

// Runs the work on the dispatching thread and waits until it ran.
inline void onDispatcher(Kst::DispatcherBase &dispatcher,
                         std::function<void()> work) {
  postToDispatcher(dispatcher, std::move(work)).get();
}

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

// A console server on 127.0.0.1 and a free port over the test node, its lines
// run on a dispatching thread of its own; torn down on that thread, as the
// model does.
class ServerFixture : public testing::Test {
protected:
  ~ServerFixture() override { stopServer(); }

  void startServer(bool textMode = true, bool datagrams = false,
                   Kst::ConsoleManager::LineCallback callback = {}) {
    manager = std::make_unique<Kst::ConsoleManager>(
        io.io, dispatcher, callback ? callback : modelLine(), node.access(),
        boost::asio::ip::address_v4::loopback(), 0, textMode, datagrams);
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
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager->getConnectionCount() != count) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  ConsoleTestNode node;
  IoThread io;
  Kst::ThreadedDispatcher dispatcher;
  std::mutex modelMutex;
  LineRecord record;
  std::unique_ptr<Kst::ConsoleManager> manager;
};

} // namespace KstTest

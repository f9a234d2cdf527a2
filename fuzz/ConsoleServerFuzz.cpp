// Arbitrary bytes sent to the console server over loopback TCP, as one client's
// input: text lines with backspaces, raw block bytes after "write", or a
// WebSocket upgrade and frames. The first byte picks the text or the WebSocket
// server. Every connection must end once the client stops sending: a server
// that does not close it within ten seconds is a finding.
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"
#include "net/ThreadedDispatcher.h"
#include "support/ConsoleTestNode.h"
#include "support/IoThread.h"
#include "support/LockedConsoleLine.h"
#include "support/LoopbackPeer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Built once and left running for the whole run.
struct Servers {
  Servers()
      : text(io.io, dispatcher, KstTest::lockedConsoleLine(modelMutex),
             node.access(), boost::asio::ip::address_v4::loopback(), 0, true,
             false),
        webSocket(io.io, dispatcher, KstTest::lockedConsoleLine(modelMutex),
                  node.access(), boost::asio::ip::address_v4::loopback(), 0,
                  false, false) {
    text.setUserTable(&node.users);
    webSocket.setUserTable(&node.users);
  }

  KstTest::ConsoleTestNode node;
  std::mutex modelMutex;
  IoThread io;
  Kst::ThreadedDispatcher dispatcher;
  Kst::ConsoleManager text;
  Kst::ConsoleManager webSocket;
};

Servers &servers() {
  static Servers *running = new Servers;
  return *running;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  Servers &all = servers();
  const bool webSocket = (data[0] & 1) != 0;
  KstTest::LoopbackPeer peer(webSocket ? all.webSocket.getPort()
                                       : all.text.getPort());
  try {
    peer.send(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
  } catch (const std::exception &) {
    // The server may close first (a line over the bound, a refused frame).
  }
  ::shutdown(peer.fd(), SHUT_WR);
  if (!peer.closedByServer())
    std::abort();
  return 0;
}

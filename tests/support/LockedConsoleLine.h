#pragma once

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleManager.h"

#include <mutex>
#include <string>

namespace KstTest {

// A console line run the way the model runs it: under one lock for every line,
// an object-model failure answered with "Console Exception!".
inline Kst::ConsoleManager::LineCallback
lockedConsoleLine(std::mutex &modelMutex) {
  return [&modelMutex](Kst::Console &console, std::string &line) {
    std::lock_guard<std::mutex> lock(modelMutex);
    try {
      line = console.processCommand(line);
    } catch (const Kst::KstException &) {
      line = Kst::ConsoleManager::ExceptionReply;
    }
  };
}

} // namespace KstTest

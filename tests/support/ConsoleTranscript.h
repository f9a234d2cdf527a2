#pragma once

#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KstTest {

// One line sent to a console and the exact reply expected for it.
struct Exchange
{
    std::string line;
    std::string reply;
};

typedef std::vector<Exchange> Transcript;

// Runs the lines in order through the console and compares every reply.
inline void expectTranscript(Kst::Console& console, const Transcript& transcript)
{
    for (const Exchange& exchange : transcript)
        EXPECT_EQ(console.processCommand(exchange.line), exchange.reply) << "line: " << exchange.line;
}

// The text in the console's quotes, as replies show paths and values.
inline std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Every spontaneous line the console has queued, in order, joined.
inline std::string takeAllOutput(Kst::Console& console)
{
    std::string all;
    std::string text;
    while (console.takeOutput(text))
        all += text;
    return all;
}

} // namespace KstTest

#pragma once

#include <iostream>
#include <sstream>

// Keeps the model's diagnostic lines out of a benchmark's report.
struct QuietOutput
{
    QuietOutput()
        : previous(std::cout.rdbuf(sink.rdbuf()))
    {
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;
    ~QuietOutput() { std::cout.rdbuf(previous); }
    std::ostringstream sink;
    std::streambuf* previous;
};

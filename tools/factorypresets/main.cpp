/*
 * Runs one of two preset jobs chosen by the first argument, with a temporary work folder and with
 * standard output pointed away while the job runs. Afterwards it restores the output, removes the
 * folder and reports on standard error. The exit status is 2 for a wrong call, 1 for a failure and
 * 0 for a finished job, even when classes were left out.
 */
#include "FactoryPresetGenerator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

// factorypresets write-json RESOURCES FOLDER: writes 76.json .. 100.json.
// factorypresets build-db RESOURCES PRESET-FOLDER DATABASE: the factory database.
int main(int argc, char** argv)
{
    const std::string usage = "usage: factorypresets write-json RESOURCES FOLDER\n"
                              "       factorypresets build-db RESOURCES PRESET-FOLDER DATABASE\n";
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "write-json" && argc == 4) || (mode == "build-db" && argc == 5))) {
        std::cerr << usage;
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "factorypresets-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so from here on the string holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "factorypresets: no work folder\n";
        return 1;
    }
    std::string failure;
    bool done = false;
    std::vector<std::string> leftOut;
    // The model talks on standard output; only the outcome is shown.
    std::fflush(stdout);
    const int savedOutput = dup(STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        close(quiet);
    }
    {
        FactoryPresetGenerator generator(argv[2], pattern);
        done = mode == "write-json" ? generator.writePresetFiles(argv[3], failure)
                                    : generator.writeDatabase(argv[3], argv[4], failure);
        leftOut = generator.leftOut();
    }
    // Text still buffered must go out before the redirection ends, or it would appear on the
    // restored output.
    std::cout.flush();
    std::fflush(stdout);
    if (savedOutput >= 0) {
        dup2(savedOutput, STDOUT_FILENO);
        close(savedOutput);
    }
    std::error_code error;
    // The error_code form keeps a failed clean-up from throwing.
    std::filesystem::remove_all(pattern, error);
    if (!done) {
        std::cerr << "factorypresets: " << failure << "\n";
        return 1;
    }
    if (!leftOut.empty()) {
        std::cerr << "factorypresets: classes not registered yet, left out of the chains:";
        for (const std::string& name : leftOut)
            std::cerr << " " << name;
        std::cerr << "\n";
    }
    return 0;
}

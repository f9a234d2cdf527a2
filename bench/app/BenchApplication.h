#pragma once

#include <string>

namespace KstBench {

// The one Qt application object of a benchmark program (QCoreApplication, or the
// GUI or widgets one where the program draws), made on the first call and kept
// until the program ends.
template <typename Application>
Application& needApplication(const char* programName)
{
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    static Application application(argc, argv);
    return application;
}

} // namespace KstBench

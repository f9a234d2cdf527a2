#pragma once

#include "values/ObjectOutputHandler.h"

#include <cstdint>
#include <string>

// The model's reports in the application's log as well as on standard
// output: what the offline processor reports (a failed store, a database set
// aside, a definition it could not read: the application and definition-file
// categories) is then found in "ui.log" as a warning. The objects' other
// lines stay on standard output.
class ModelOutputLog : public Kst::ObjectOutputHandler
{
public:
    void print(std::int32_t category, std::uint32_t number, const std::string& text) override;

    // Made once and never destroyed, since the model thread may print while
    // the process exits.
    static void install();
};

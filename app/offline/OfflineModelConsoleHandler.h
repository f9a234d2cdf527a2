#pragma once

#include "net/DispatchHandler.h"

#include <string>

class OfflineModelConsole;

// One line for the model thread's own console, posted as owned by the
// dispatcher; its reply goes to the console's output.
class OfflineModelConsoleHandler : public Kst::DispatchHandler
{
public:
    OfflineModelConsoleHandler(OfflineModelConsole& console, std::string line);

    void dispatch(Kst::DispatcherBase& dispatcher, bool cancelled) override;
    bool matches(const void* key) const override;

private:
    OfflineModelConsole& m_console;
    std::string m_line;
};

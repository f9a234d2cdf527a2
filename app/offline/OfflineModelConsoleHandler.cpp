#include "offline/OfflineModelConsoleHandler.h"

#include "offline/OfflineModelConsole.h"
#include "runtime/ModelRuntime.h"

#include <QDebug>

#include <exception>

OfflineModelConsoleHandler::OfflineModelConsoleHandler(OfflineModelConsole& console, std::string line)
    : m_console(console)
    , m_line(std::move(line))
{
}

void OfflineModelConsoleHandler::dispatch(Kst::DispatcherBase&, bool cancelled)
{
    if (cancelled)
        return;
    // The runtime's line callback answers the model's own exceptions; nothing
    // else a line throws may reach the model thread's loop.
    try {
        modelConsoleLine(m_console, m_line);
    } catch (const std::exception& error) {
        qWarning() << "Offline console line failed:" << error.what();
        return;
    }
    if (!m_line.empty())
        m_console.output(m_line);
}

bool OfflineModelConsoleHandler::matches(const void* key) const
{
    return key == &m_console;
}

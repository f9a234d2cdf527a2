/*
 * Ties an SVLock to the console that took it, which it returns as its owner, and to the path text
 * it describes itself by.
 */
#include "console/ConsoleLock.h"

#include "console/Console.h"

namespace Kst {

ConsoleLock::ConsoleLock(Console& console, const std::string& pathText, UWord svId, bool lockAll,
                         const ConsoleAddress& owner)
    : SVLock<ConsoleAddress>(svId, lockAll, owner)
    , m_console(console)
    , m_path(pathText)
{
}

ConsoleLock::~ConsoleLock() = default;

ObjectCallbackOwner* ConsoleLock::getOwner()
{
    return &m_console;
}

OxaString ConsoleLock::describe()
{
    return "Console lock " + m_path;
}

bool ConsoleLock::hasSvId()
{
    // A lock of all SVs has no single id.
    return !isLockAll();
}

UWord ConsoleLock::getSvId()
{
    return getLockedSvId();
}

} // namespace Kst

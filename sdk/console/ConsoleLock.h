#pragma once

#include "console/ConsoleAddress.h"
#include "statevars/SVLock.h"

#include <string>

namespace Kst {

class Console;

// A console's lock of one SV, or of every SV of an object, against every
// requester but the console itself; deleting it releases the SVs.
class ConsoleLock : public SVLock<ConsoleAddress>
{
public:
    ConsoleLock(Console& console, const std::string& pathText, UWord svId, bool lockAll, const ConsoleAddress& owner);
    ~ConsoleLock() override;

    ObjectCallbackOwner* getOwner() override;
    OxaString describe() override;
    bool hasSvId() override;
    UWord getSvId() override;

    const std::string& getPath() const { return m_path; }

private:
    Console& m_console;
    std::string m_path;
};

} // namespace Kst

#pragma once

#include "console/ConsolePathElement.h"

namespace Kst {

// The virtual devices of one device: the usual root, or a device reached
// through the devices list ("this" or the device's name).
class VdsPathElement : public ConsolePathElement
{
public:
    // As a root: no parent, the root's name.
    void setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber) override;
    void assign(const OxaString& name, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst

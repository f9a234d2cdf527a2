#pragma once

#include "console/ConsolePathElement.h"

namespace Kst {

// The list of devices a console can address: the root in multi-device
// mode. "this" names the console's own device, any other device goes by
// its name.
class DevicesPathElement : public ConsolePathElement
{
public:
    void setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber) override;
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
};

} // namespace Kst

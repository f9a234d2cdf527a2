#pragma once

#include "addresses/LocalDAAddress.h"
#include "console/ConsolePathElement.h"

namespace Kst {

// One device abstraction of an object, named as typed.
class DaPathElement : public ConsolePathElement
{
public:
    void assign(const LocalDAAddress& address, const OxaString& name, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // Pushes the parameter of that name; any other name leaves the path at the DA.
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Each parameter with its value, or its dimensions when it has more than
    // one element; no "..". Needs the console's user's read right on the object.
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;

    const LocalDAAddress& getAddress() const { return m_address; }

private:
    LocalDAAddress m_address;
};

} // namespace Kst

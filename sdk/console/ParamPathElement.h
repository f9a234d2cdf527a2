#pragma once

#include "addresses/LocalDAAddress.h"
#include "console/ConsolePathElement.h"

namespace Kst {

// One parameter of a device abstraction, named by the parameter's name.
class ParamPathElement : public ConsolePathElement
{
public:
    void assign(const LocalDAAddress& address, ULong parameterId, const OxaString& name, ConsolePathElement* parent,
                Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // Pushes nothing: indexes are not path segments.
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Each element by its index, row by row, with its value; no "..". Needs
    // the console's user's read right on the object.
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;

    const LocalDAAddress& getAddress() const { return m_address; }
    ULong getParameterId() const { return m_parameterId; }

private:
    LocalDAAddress m_address;
    ULong m_parameterId = 0;
};

} // namespace Kst

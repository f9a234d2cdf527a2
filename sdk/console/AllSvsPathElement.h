#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// "*" under an object's "SV" section: every SV of the object at once, for
// subscriptions; below it the value forms "$", "f", "%", "r" and "*".
class AllSvsPathElement : public ConsolePathElement
{
public:
    void assign(const LocalObjectAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;

    const LocalObjectAddress& getAddress() const { return m_address; }

private:
    LocalObjectAddress m_address;
};

} // namespace Kst

#pragma once

#include "console/ConsolePathElement.h"
#include "values/LocalObjectAddress.h"

namespace Kst {

// The "SV" section of an object: its state variables by name, and "*" for
// all of them at once.
class SvsPathElement : public ConsolePathElement
{
public:
    void assign(const LocalObjectAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    // Every SV the console's user may read, with its display text, then "*".
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;

    const LocalObjectAddress& getAddress() const { return m_address; }

private:
    LocalObjectAddress m_address;
};

} // namespace Kst

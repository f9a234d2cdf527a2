#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/ConsolePathElement.h"

namespace Kst {

// One processing object of a path; below it its child objects and the
// sections "SV", "AT" and "DA".
class ObjectPathElement : public ConsolePathElement
{
public:
    void assign(const LocalObjectAddress& address, const OxaString& name, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // The section words win over child objects of the same name.
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;

    const LocalObjectAddress& getAddress() const { return m_address; }

private:
    LocalObjectAddress m_address;
};

} // namespace Kst

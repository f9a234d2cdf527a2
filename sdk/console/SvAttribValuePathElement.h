#pragma once

#include "addresses/LocalSVAddress.h"
#include "console/ConsolePathElement.h"

namespace Kst {

// One of a state variable's own attributes ("Min", "Max", "Instance_Name",
// "Flags", "Default", "Instance_Flags"), named by that word.
class SvAttribValuePathElement : public ConsolePathElement
{
public:
    void assign(const LocalSVAddress& sv, const OxaString& attributeName, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // The value text, unquoted.
    void get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText) override;
    // Reads the text as a value of the attribute's type; "Default" also sets the SV.
    bool set(const OxaString& value) override;

    const LocalSVAddress& getSvAddress() const { return m_sv; }

private:
    LocalSVAddress m_sv;
};

} // namespace Kst

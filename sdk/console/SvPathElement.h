#pragma once

#include "console/SvFormPathElement.h"

namespace Kst {

// One state variable of a path, read and written as display text; below
// it the value-form words, "AT" (its attributes) and "EN" (its enum texts).
class SvPathElement : public SvFormPathElement
{
public:
    void assign(const LocalSVAddress& sv, const OxaString& name, ConsolePathElement* parent, Console* console,
                ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // Any other word is "Error".
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
    // Only a user who may set the SV, and against whom it is not locked, locks it.
    bool lock(const std::string& pathText) override;
    void unlock(const std::string& pathText) override;
};

} // namespace Kst

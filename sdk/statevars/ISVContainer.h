#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// The parse-time holder of one state-variable element's values; the parser
// fills the fields, asks for the check, then builds the definition.
class ISVContainer
{
public:
    ISVContainer() = default;
    ISVContainer(const ISVContainer&) = default;
    ISVContainer& operator=(const ISVContainer&) = default;

    // KstException "SV ID: <id>, not all resources provided" for an empty name.
    virtual void checkResources() const;
    virtual ~ISVContainer();

    UWord svId = 0;
    OxaString name;
    UWord controlLawId = 0;
    OxaString alias;
    ULong flags = 0;
    UWord instanceFlags = 0;
};

} // namespace Kst

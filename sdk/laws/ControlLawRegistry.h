#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class ControlLawBase;

// The process-wide laws by id (owned) and the names that lead to the ids.
// Built on first use; registration and clearing run on the model thread.
struct ControlLawRegistry
{
    typedef std::map<UWord, std::unique_ptr<ControlLawBase>> TypeMap;
    typedef std::map<OxaString, UWord> NameMap;

    static TypeMap& byType();
    static NameMap& byName();
};

// Stores law under id; the law held under id before is destroyed.
void setControlLaw(UWord id, std::unique_ptr<ControlLawBase> law);
// setControlLaw, then name leads to id.
void registerControlLaw(UWord id, std::unique_ptr<ControlLawBase> law, const OxaString& name);

// Throw BadSVTypeException when the id or name is not registered.
ControlLawBase* getControlLaw(UWord id);
UWord getControlLawID(const OxaString& name);
ControlLawBase* getControlLawByName(const OxaString& name);

bool hasControlLaw(UWord id);
bool hasControlLaw(const OxaString& name);

// Destroys every law and empties both maps.
void clearControlLaws();

} // namespace Kst

#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>

namespace Kst {

class ControlLawBase;

// The process-wide laws by id (owned) and the names that lead to the ids.
// Built on first use; registration and clearing run on the model thread.
struct ControlLawRegistry
{
    typedef std::map<UWord, ControlLawBase*> TypeMap;
    typedef std::map<OxaString, UWord> NameMap;

    static TypeMap& byType();
    static NameMap& byName();
};

// Stores law under id and takes ownership; the law held under id before is
// deleted. Registering the law already held under id changes nothing. A law
// already held under another id is refused (false, not taken), so that no
// law can be deleted twice.
bool setControlLaw(UWord id, ControlLawBase* law);
// setControlLaw, then name leads to id (unless the law was refused).
bool registerControlLaw(UWord id, ControlLawBase* law, const OxaString& name);

// Throw BadSVTypeException when the id or name is not registered.
ControlLawBase* getControlLaw(UWord id);
UWord getControlLawID(const OxaString& name);
ControlLawBase* getControlLawByName(const OxaString& name);

bool hasControlLaw(UWord id);
bool hasControlLaw(const OxaString& name);

// Deletes every law and empties both maps.
void clearControlLaws();

} // namespace Kst

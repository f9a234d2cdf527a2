/*
 * Probes for an exact match first; the result decides whether the lookup that follows respects
 * case.
 */
#include "common/ChildObject.h"

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"

Kst::OxaObject& findChildObject(Kst::OxaObject& parent, const std::string& name)
{
    const Kst::InternalAddress internal;
    const bool exact = parent.hasObjectNamed(name, internal, true);
    return *parent.getObjectByName(name, internal, exact);
}

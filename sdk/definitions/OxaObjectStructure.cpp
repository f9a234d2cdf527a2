#include "definitions/OxaObjectStructure.h"

#include "objects/BadSVException.h"

namespace Kst {

OxaObjectStructure::OxaObjectStructure() = default;

OxaObjectStructure::~OxaObjectStructure() = default;

OxaObjectStructureBase* OxaObjectStructure::cloneBase() const
{
    return clone();
}

OxaObjectStructure* OxaObjectStructure::clone() const
{
    return new OxaObjectStructure();
}

void OxaObjectStructure::getSvName(UWord, OxaString&) {}

UWord OxaObjectStructure::getSvId(const OxaString& name)
{
    throw BadSVException(name);
}

bool OxaObjectStructure::hasSvName(const OxaString&)
{
    return false;
}

} // namespace Kst

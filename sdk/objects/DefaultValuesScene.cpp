#include "objects/DefaultValuesScene.h"

#include "statevars/SVBase.h"

namespace Kst {

namespace {

// The SV attribute code of the default value.
const UWord defaultAttribute = 6;

} // namespace

DefaultValuesScene::DefaultValuesScene(const OxaString& name, UWord number)
    : Scene(name, number)
{
}

void DefaultValuesScene::addSv(SVBase* sv)
{
    if (passes(sv))
        (*this)[sv->getAddress()] = sv->getAttribute(defaultAttribute);
}

} // namespace Kst

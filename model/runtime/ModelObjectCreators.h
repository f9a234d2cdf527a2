#pragma once

#include "objects/OxaObjectFactory.h"
#include "objects/VDCreator.h"
#include "objects/zelMoravexNode.h"

#include <memory>
#include <vector>

// The creators of the processor's classes. Building them registers them with
// the object model (processing objects in registration order, then the node's
// virtual-device class); destroying them takes them out again.
struct ModelObjectCreators
{
    static constexpr Kst::UWord NodeClassId = 1110;

    ModelObjectCreators();
    ~ModelObjectCreators();

    std::vector<std::unique_ptr<Kst::OxaObjectFactory>> objects;
    std::unique_ptr<Kst::VDCreator<zelMoravexNode>> node;
};

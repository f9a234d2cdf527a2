#include "runtime/ModelObjectCreators.h"

#include "objects/MoravexSettings.h"
#include "objects/OxaObjectCreator.h"

namespace {

template <class T>
std::unique_ptr<Kst::OxaObjectFactory> creator(Kst::UWord classId, const char* name)
{
    return std::make_unique<Kst::OxaObjectCreator<T>>(classId, Kst::OxaString(name), false);
}

} // namespace

ModelObjectCreators::ModelObjectCreators()
{
    // One row per class that has code of its own, in registration order.
    objects.push_back(creator<MoravexSettings>(1743, "MoravexSettings"));

    node = std::make_unique<Kst::VDCreator<zelMoravexNode>>(NodeClassId, "zelSonabrickMORAVEX");
}

ModelObjectCreators::~ModelObjectCreators() = default;

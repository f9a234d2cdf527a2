// Processing-object, virtual-device, device-abstraction and design files from
// arbitrary text, chosen by the root element. A class that reads is
// instantiated (its members expanded), a DA type gets an instance, a design is
// instantiated into a fresh device. Every failure must be a clean error
// within bounded time and memory.
#include "FuzzModel.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <list>
#include <memory>
#include <string>

namespace {

void instantiateClass(const std::string& text)
{
    Kst::CPOClassInfo info;
    FuzzModel::classes().readBuffer(info, text);
    FuzzModel::TestDevice scratch;
    Kst::Node& node = scratch.device.getNode();
    if (info.isVirtualDevice()) {
        std::unique_ptr<Kst::VD> vd = Kst::VDFactory::createVD(1, info.getClassId(), "Fuzz");
        Kst::VD& added = *vd;
        node.addVD(std::move(vd));
        added.init(Kst::OxaObjectSettings());
        return;
    }
    auto vd = std::make_unique<Kst::VD>(1, 1111, "Preset", nullptr);
    Kst::VD* preset = vd.get();
    node.addVD(std::move(vd));
    std::unique_ptr<Kst::OxaObject> object = Kst::OxaObjectFactory::createObject(60, info.getClassId(), "Fuzz", true);
    Kst::OxaObject& added = *object;
    preset->addChild(std::move(object));
    added.init(Kst::OxaObjectSettings());
}

void instantiateDA(const std::string& text)
{
    std::unique_ptr<Kst::DeviceAbstractionInterface> type = Kst::DAParser().parseText(text);
    Kst::DeviceAbstraction instance(1, "Fuzz", type.get(), nullptr);
}

void instantiateDesign(const std::string& text)
{
    Kst::CDesignParser parser(&FuzzModel::classes());
    std::list<Kst::DeviceDesign> designs;
    parser.parseText(text, designs);
    for (Kst::DeviceDesign& design : designs) {
        FuzzModel::TestDevice scratch;
        design.instantiate(scratch.device.getNode());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel::classes();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        if (text.find("<Design") != std::string::npos)
            instantiateDesign(text);
        else if (text.find("<DeviceAbstraction") != std::string::npos)
            instantiateDA(text);
        else
            instantiateClass(text);
    } catch (const std::exception&) {
    }
    return 0;
}

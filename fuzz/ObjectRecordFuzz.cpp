// Object, VD and node records from arbitrary bytes (byte 0: which record,
// byte 1: the stream's format version), read with the end-to-end device. A
// record that reads is then entered under the device's VD 1 and taken out
// again. Nothing may crash or leak, and the VD's index must stay exactly as it
// was: every object of the design found under its id, no other id found.
#include "FuzzModel.h"

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

namespace {

const Kst::InternalAddress internal;

void checkIndex(Kst::VD& vd)
{
    using FuzzModel::check;
    for (Kst::ULong id = 0; id < 8; ++id) {
        const bool expected = id <= 3;
        check(vd.hasObject(id, internal) == expected);
        if (expected)
            check(vd.getObject(id, internal)->getId() == id);
    }
}

void writeSeeds(FuzzModel::TestDevice& device)
{
    Kst::Node& node = device.device.getNode();
    Kst::VD* preset = node.getVD(1, internal);
    for (Kst::ULong id = 1; id <= 3; ++id) {
        Kst::OxaMemoryStream stream;
        preset->getObject(id, internal)->write(stream);
        FuzzModel::writeSeed("object-" + std::to_string(id), std::string("\0\x0a", 2), stream);
    }
    Kst::OxaMemoryStream vd;
    vd.writeUWord(preset->getClassId());
    preset->write(vd);
    FuzzModel::writeSeed("vd-1", std::string("\1\x0a", 2), vd);
    Kst::OxaMemoryStream whole;
    node.write(whole);
    FuzzModel::writeSeed("node", std::string("\2\x0a", 2), whole);
}

// Made after the SDK's singletons, so it is destroyed before them at exit.
FuzzModel::TestDevice& testDevice()
{
    static std::unique_ptr<FuzzModel::TestDevice> device = FuzzModel::designedDevice();
    return *device;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzModel::TestDevice& device = testDevice();
    if (FuzzModel::seedFolder()) {
        writeSeeds(device);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Kst::Device& target = testDevice().device;
    Kst::VD& preset = *target.getNode().getVD(1, internal);
    FuzzModel::VersionedStream stream(data + 2, size - 2, 1 + data[1] % 11);
    try {
        switch (data[0] % 3) {
        case 0: {
            auto object = std::make_unique<Kst::OxaObject>(Kst::UWord(0));
            object->readWithDevice(stream, &target);
            const Kst::ULong id = object->getId();
            preset.addChild(std::move(object));
            preset.removeChild(id);
            break;
        }
        case 1: {
            std::unique_ptr<Kst::VD> vd(Kst::VDFactory::createEmptyVD(stream.readUWord()));
            vd->setNode(&target.getNode());
            vd->readWithDevice(stream, &target);
            break;
        }
        default: {
            FuzzModel::TestDevice scratch;
            scratch.device.getNode().read(stream);
            break;
        }
        }
    } catch (const std::exception&) {
    }
    checkIndex(preset);
    return 0;
}

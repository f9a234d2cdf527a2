// The wizard's choice record restored from arbitrary ChoicesFromLastSetupApply
// text (a client can write it): nothing may crash, and no SV outside the
// record may change. The first byte picks the hardware version.
#include "addresses/InternalAddress.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/ObjectSvTexts.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"
#include "wizard/zelMoravexWizard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

Kst::Device& model()
{
    // The model starts on the first input and is reused for every later one, so SV values carry
    // over between inputs. The paths must be set before the start.
    static Kst::Device* device = [] {
        setModelPaths(ModelPaths::inXmlFolder(std::string(MORAVEX_RESOURCES_DIR) + "/xml/", std::string()));
        onModelThreadStarted();
        Kst::Device* started = startModelDevice();
        if (!started)
            std::abort();
        // Torn down before the registries' own statics go.
        std::atexit([] {
            stopModelDevice();
            onModelThreadFinished();
        });
        return started;
    }();
    return *device;
}

// Every SV text of the model outside the choice record.
Json::Value outsideTexts(Kst::Device& device)
{
    const Kst::InternalAddress internal;
    Json::Value all(Json::objectValue);
    std::vector<Kst::UByte> vdIds;
    device.getNode().listVDs(vdIds, internal);
    for (Kst::UByte vdId : vdIds) {
        Kst::VD& vd = *device.getNode().getVD(vdId, internal);
        // One entry per VD name; the VD's own SVs go under ".rootSVs", beside one member per
        // object name.
        Json::Value& texts = all[vd.getName()];
        copyObjectSvTexts(vd, texts[".rootSVs"], internal);
        Kst::OxaObject::ObjectList objects;
        vd.listObjects(objects, internal);
        for (const auto& object : objects) {
            // Left out by object name, in whichever VD it stands, because the restore may rewrite
            // it.
            if (object.second->getName() != "SetupWizardCurrentChoices")
                copyObjectSvTexts(*object.second, texts[object.second->getName()], internal);
        }
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kst::Device& device = model();
    const Kst::InternalAddress internal;
    Kst::VD& node = *device.getNode().getNodeVD();
    auto& wizard = dynamic_cast<zelMoravexWizard&>(findChildObject(node, "Wizard"));
    // The remainder keeps the version within 0 to 2: a first byte of 7 gives 1, and an empty input
    // gives 0.
    const int hardware = size > 0 ? data[0] % 3 : 0;
    node.setSvValue<Kst::UByte>(4, static_cast<Kst::UByte>(hardware), internal);
    // The first byte is not part of the text. Empty input gives an empty text without reading or
    // advancing the pointer.
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    wizard.setSvValue<Kst::OxaString>(zelMoravexWizard::ChoicesFromLastSetupApplyId, text, internal);

    // Taken after both writes above, so that they don't count as changes made by the restore.
    const Json::Value before = outsideTexts(device);
    std::ostringstream log;
    // Output during the restore goes into the local log; the old buffer must be back before log is
    // destroyed, or std::cout would keep a dangling pointer.
    std::streambuf* out = std::cout.rdbuf(log.rdbuf());
    wizard.wizardChoicesRestore();
    std::cout.rdbuf(out);
    if (outsideTexts(device) != before)
        std::abort();
    return 0;
}

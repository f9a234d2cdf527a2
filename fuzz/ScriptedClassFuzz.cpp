// The OnSvChangeScript of a definition from arbitrary text: the class is read,
// an object of it is instantiated through a design into the end-to-end
// device and its SV is set a few times, which runs the handler. Nothing may
// crash, hang or escape the limits, and the script state stays usable.
#include "FuzzModel.h"

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "parsers/XmlValueText.h"
#include "scripting/LuaApi.h"
#include "scripting/ScriptManager.h"
#include "scripting/ScriptedProcessingObjectFactory.h"
#include "statevars/SVBase.h"
#include "values/OxaValue.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// Wraps the input as the handler of a small class with one state variable, registers that class,
// and places an object of it in VD 1 of a device kept for the whole run. Setting the variable then
// triggers the handler. Because device, class registry and Lua state are shared by all inputs, the
// object and the class are taken out again before the script state is checked, even when an
// earlier step threw.
const Kst::UWord ScriptedClass = 1703;
const Kst::ULong ObjectId = 50;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzModel::check;
    static std::unique_ptr<FuzzModel::TestDevice> device = FuzzModel::designedDevice();
    Kst::Node& node = device->device.getNode();
    Kst::ScriptManager& manager = Kst::ScriptManager::getInstance();
    manager.setNode(&node);

    const std::string code(reinterpret_cast<const char*>(data), size);
    // The ClassID written here must equal ScriptedClass, which the design and the clean-up use.
    // Escaping keeps the input inside the script element, so a "<" in it reaches the script as
    // text and cannot change the definition's structure.
    const std::string definition = "<ProcessingObject Version='1' ClassID='1703' ClassName='Scripted'>\n"
                                   "  <StateVariable ClassName='FLOAT32' ID='1' Name='Level' Min='-100' Max='10'"
                                   " Default='0'/>\n"
                                   "  <OnSvChangeScript>"
                                   + Kst::xmlEscaped(code) + "</OnSvChangeScript>\n</ProcessingObject>\n";
    const Kst::InternalAddress internal;
    try {
        Kst::CPOClassInfo info;
        FuzzModel::classes().readBuffer(info, definition);
        Kst::DeviceDesign design(0, "Box");
        Kst::OxaObjectSettings settings;
        settings.setSvValue(1, Kst::OxaValue(Kst::OxaString("-4")));
        design.addInstance(1, 1111, "Preset", Kst::OxaObjectSettings())
            .addChild(ObjectId, ScriptedClass, "S", settings);
        design.instantiate(node);
        Kst::SVBase* sv = node.getVD(1, internal)->getObject(ObjectId, internal)->getSv(1, internal);
        // All four values lie within the variable's -100 to 10; the second 3 covers setting a
        // value again without a change.
        for (float value : {-90.0f, 3.0f, 3.0f, 9.5f})
            sv->setOxaValue(Kst::OxaValue(value), internal, true);
    } catch (const std::exception&) {
    }
    // The object exists only if the input got as far as instantiation, hence the test. Left in
    // place, it would still hold its id when the next input adds its own.
    Kst::VD* vd = node.getVD(1, internal);
    if (vd->hasObject(ObjectId, internal))
        vd->removeChild(ObjectId);
    Kst::ScriptedProcessingObjectFactory::getInstance().removeClass(ScriptedClass);

    check(manager.evaluateNumber("floor(2.5) + band(6, 3) + string.len('ab')", nullptr, -1) == 6);
    // Gives 0 only while both Probe and the first entry of QRT.ObjectClasses are nil or false; an
    // evaluation that fails gives -1, so it is caught too.
    check(manager.evaluateNumber("Probe or QRT.ObjectClasses[1] or 0", nullptr, -1) == 0);
    check(manager.evaluateNumber("QRT.Find(1, 1) ~= nil and 1", nullptr, -1) == 1);
    Kst::CLuaVirtualMachine& vm = manager.getVirtualMachine();
    check(lua_gettop(vm.getState()) == 0 && vm.getNestingDepth() == 0);
    return 0;
}

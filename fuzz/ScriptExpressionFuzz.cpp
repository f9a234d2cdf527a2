// Expressions from arbitrary text, evaluated the three ways definitions do,
// with the end-to-end design's objects reachable through QRT.Find: nothing may
// crash, hang or escape the limits, and afterwards the script state must be
// exactly as usable as before.
#include "FuzzModel.h"

#include "definitions/ScriptVariableContext.h"
#include "scripting/LuaApi.h"
#include "scripting/ScriptManager.h"
#include "values/OxaValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Evaluates each input as one expression in three ways: as a number, as text, and as either. This
// context supplies the variables the expression may name, and the end-to-end device supplies the
// node. Device and Lua state carry over between inputs, so checkUsable then runs fixed expressions
// with known results to expose what an input left behind.
class FuzzContext : public Kst::ScriptVariableContext
{
public:
    Kst::OxaValue getVariable(const Kst::OxaString& name) override
    {
        if (name == "Name")
            return Kst::OxaValue(Kst::OxaString("Left"));
        return Kst::OxaValue(static_cast<unsigned char>(8));
    }
    bool hasVariable(const Kst::OxaString& name) override
    {
        return name == "NumChans" || name == "NumInputs" || name == "sv" || name == "n" || name == "Name";
    }
    Kst::ScriptVariableContext* getParentContext() override { return nullptr; }
};

void checkUsable(Kst::ScriptManager& manager, FuzzContext& context)
{
    using FuzzModel::check;
    check(manager.evaluateNumber("NumChans*2", &context, -1) == 16);
    // 2 + 2 + 2: the floor, the bits 6 and 3 share, and the length of 'ab'. An input that replaced
    // one of these functions would change the sum.
    check(manager.evaluateNumber("floor(2.5) + band(6, 3) + string.len('ab')", nullptr, -1) == 6);
    // Probe should be unset, which gives the fallback -1; a number an input stored in that global
    // would come back instead.
    check(manager.evaluateNumber("Probe", nullptr, -1) == -1);
    check(manager.evaluateNumber("QRT.Find(1, 1) ~= nil and 1", nullptr, -1) == 1);
    Kst::OxaString text;
    manager.evaluateText("Name .. tohex(255, 2)", &context, text);
    check(text == "Leftff");
    Kst::CLuaVirtualMachine& vm = manager.getVirtualMachine();
    check(lua_gettop(vm.getState()) == 0 && vm.getNestingDepth() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Comes before the manager is used, since building the device starts the SDK and sets the
    // script limits.
    static std::unique_ptr<FuzzModel::TestDevice> device = FuzzModel::designedDevice();
    Kst::ScriptManager& manager = Kst::ScriptManager::getInstance();
    manager.setNode(&device->device.getNode());
    FuzzContext context;
    const Kst::OxaString expression(reinterpret_cast<const char*>(data), size);
    manager.evaluateNumber(expression, &context, 0);
    Kst::OxaString text;
    double number = 0;
    manager.evaluateText(expression, &context, text);
    manager.evaluateNumberOrText(expression, &context, text, number);
    checkUsable(manager, context);
    return 0;
}

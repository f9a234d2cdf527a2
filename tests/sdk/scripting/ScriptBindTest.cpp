/*
 * Checks that a script can bind an SV to a device abstraction parameter through the object's bind
 * method, first by ids and then by names. The script reaches the object through its table in
 * QRT.ObjectInstances, and the test reads the resulting bindings back from the C++ object.
 */
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "objects/BindingCallback.h"
#include "objects/OxaObject.h"
#include "scripting/ScriptManager.h"

#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kst;

namespace {

// The upper part is the 107 also given to the interface below, and the lower 16 bits hold 1, so
// the id is 7012353.
const ULong Gain = (107u << 16) + 1;

TEST(ScriptBindTest, BindsByIdsOrByNames)
{
    ScriptManager& manager = ScriptManager::getInstance();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(manager.startup());
    testing::internal::GetCapturedStdout();

    KstTest::FakeVD vd(1, "VD1");
    auto ownedObject = std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr);
    auto* object = ownedObject.get();
    vd.addChild(std::move(ownedObject));
    object->addSv(std::make_unique<KstTest::FakeFloatSV>(object, 3), "Level");
    DeviceAbstractionInterface interface(107, "Gain");
    interface.addParameterDefinition(
        std::make_unique<DAParameterDefinition<float>>(Gain, "p_Gain", 0, -120, 20, 0, 1, 1, "", ""));
    auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
    auto* da = ownedDa.get();
    da->setParentPO(object);
    object->addDA(2, "da_Gain", std::move(ownedDa));
    manager.addScriptedObject(object, false);
    const std::string handle = std::to_string(manager.handleOf(object));
    auto run = [&](const std::string& body) {
        manager.evaluateNumber("(function() local o = QRT.ObjectInstances[" + handle + "] " + body + " return 0 end)()",
                               nullptr, -1);
    };

    // The fourth argument is the binding's script; the second call leaves it out and gets an empty
    // one.
    run("o:bind(3, 2, " + std::to_string(Gain) + ", 'sv*2')");
    ASSERT_EQ(1u, object->getBindings().size());
    EXPECT_EQ("sv*2", object->getBindings()[0]->getBinding().getInfo().getScript());
    run("o:bind('Level', 'da_Gain', 'p_Gain')");
    ASSERT_EQ(2u, object->getBindings().size());
    // The name 'p_Gain' has been resolved to the same number that the first call passed directly.
    EXPECT_EQ(Gain, object->getBindings()[1]->getBinding().getInfo().getParameterId());
    EXPECT_EQ("", object->getBindings()[1]->getBinding().getInfo().getScript());

    // vd owns the object and the manager was given a plain pointer, so the object is unregistered
    // before vd lets go of it.
    manager.removeScriptedObject(object);
    vd.removeChild(5);
}

} // namespace

/*
 * Drives a device design through its uses: built in memory or parsed from XML, applied to a
 * device's node, written as XML and streamed as bytes. The fixture parses classes 1701 and 1702
 * before each test, because the designs create objects by those ids. Most tests take a fresh tree
 * from makeDesign, change one part of it, run instantiate or instantiateStrict on the node and
 * look the results up by VD id and object id. Expected failures are caught as text through
 * failureOf, since the message also tells where in the design the error lies.
 */
#include "parsers/DeviceDesign.h"

#include "PODefinitionTestSupport.h"

#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "objects/Device.h"
#include "objects/DeviceListener.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "scripting/ScriptManager.h"
#include "scripting/ScriptedProcessingObject.h"
#include "scripting/ScriptedProcessingObjectFactory.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>
#include <memory>

#include <sstream>
#include <string>

namespace {

using namespace Kst;
using PODefinitionTest::failureOf;

// Counts the SV changes that reach the device.
class ChangeCounter : public DeviceListener
{
public:
    void svChanged(Device*, VD*, OxaObject*, SVBase*, bool, const GlobalAddress&) override { ++changes; }
    // Never reset by the class itself, so a test zeroes it just before the step it measures.
    int changes = 0;
};

// Both test classes share this layout, and makeDesign depends on it: it sets Level by id 1 and
// Mute by name. Level starts at 0, so a reading of -6 can only come from a design value.
std::string poClass(const std::string& classId, const std::string& name)
{
    return "<ProcessingObject Version='1' ClassID='" + classId + "' ClassName='" + name
           + "'>\n"
             "  <StateVariable ClassName='FLOAT32' ID='1' Name='Level' Min='-100' Max='10' Default='0'/>\n"
             "  <StateVariable ClassName='UBYTE' ID='2' Name='Mute' Default='0'/>\n"
             "</ProcessingObject>\n";
}

class DeviceDesignTest : public PODefinitionTest::ParserFixture
{
protected:
    void SetUp() override
    {
        // Must run before the classes are parsed, because it empties the registries they are
        // entered in.
        ParserFixture::SetUp();
        CPOClassInfo info;
        parser.readBuffer(info, poClass("1701", "Gain"));
        CPOClassInfo other;
        parser.readBuffer(other, poClass("1702", "Delay"));
        device.addListener(&counter);
    }
    void TearDown() override
    {
        // The counter is declared after the device and so is destroyed before it; taking it off
        // here keeps the device from holding a pointer to a dead listener.
        device.removeListener(&counter);
        ParserFixture::TearDown();
    }

    // VD 0 and VD 1 with a Gain (5) holding a Delay (6), and values by id and by name.
    DeviceDesign makeDesign()
    {
        DeviceDesign design(0, "Box");
        design.setSource("box.xml");
        // Instantiation names VD 0 "Node" whatever the design says; a clearly different name here
        // lets the first test show that.
        design.addInstance(0, 1110, "Anything", OxaObjectSettings());
        OxaObjectSettings gain;
        // The value is given as a string although the SV is a FLOAT32, so applying it also covers
        // the conversion to -6.0f.
        OxaValue level(OxaString("-6"));
        // This text travels with the value as its source position and turns up in the failure
        // message if the value cannot be set.
        level.setText("@ LINE : 30");
        gain.setSvValue(1, level);
        gain.setSvValue(OxaString("Mute"), OxaValue(UByte(1)));
        // The reference points into the design, so the children added through it become part of
        // the returned tree. Working on a copy would leave VD 1 empty.
        DesignVDInstance& preset = design.addInstance(1, 1111, "Preset", OxaObjectSettings());
        DesignObjectInstance& child = preset.addChild(5, 1701, "Gain1", gain);
        // Failure messages list these locations from the innermost instance outwards, each in
        // front of its "Failed on child" text.
        child.setLocation("@ LINE : 29");
        child.addChild(6, 1702, "Delay1", OxaObjectSettings()).setLocation("@ LINE : 31");
        return design;
    }

    // Looks the object up anew on each call, so a test sees the current object after a replacement
    // and not the earlier one.
    OxaObject* object(UByte vd, ULong id) { return node().getObject(LocalObjectAddress(vd, id), InternalAddress()); }
    // Reads SV 1 as a float, so it suits objects of classes whose SV 1 is the FLOAT32 Level.
    float level(UByte vd, ULong id)
    {
        return object(vd, id)->getSv(1, InternalAddress())->getOxaValue(InternalAddress(), true).getValue<float>();
    }
    Node& node() { return device.getNode(); }

    CPOParser parser;
    Device device{1, 0, 1110, "Dev"};
    ChangeCounter counter;
};

// The second run finds the VDs and objects by id and must keep them. Level is moved from -6 to 3
// in between, so its return to -6 shows that the value was written again, while a count of 0 shows
// that the listener was not told.
TEST_F(DeviceDesignTest, InstantiatingIntoAnEmptyNodeCreatesEverythingAndASecondRunOnlySetsValues)
{
    DeviceDesign design = makeDesign();
    design.instantiate(node());

    VD* nodeVD = node().getVD(0, InternalAddress());
    EXPECT_EQ(nodeVD->getName(), "Node");
    EXPECT_TRUE(nodeVD->hasAttribute(Node::SerialNumber));
    EXPECT_EQ(node().getVD(1, InternalAddress())->getName(), "Preset");
    EXPECT_EQ(object(1, 5)->getName(), "Gain1");
    EXPECT_EQ(object(1, 5)->getClassId(), 1701);
    // The VD finds object 6 directly by id although the design nests it under object 5; the
    // nesting survives in the parent pointer.
    EXPECT_EQ(object(1, 6)->getParent(), object(1, 5));
    EXPECT_EQ(level(1, 5), -6.0f);
    EXPECT_TRUE(object(1, 5)->hasAttributeNamed("Instance_Name"));

    // Kept to prove identity later: an object that was deleted and rebuilt with equal contents
    // would not satisfy the test's intent.
    OxaObject* first = object(1, 5);
    object(1, 5)->getSv(1, InternalAddress())->setOxaValue(OxaValue(3.0f), InternalAddress(), false);
    // Zeroed after the manual change to 3, so that only the second run is counted.
    counter.changes = 0;
    design.instantiate(node());
    EXPECT_EQ(object(1, 5), first);
    EXPECT_EQ(level(1, 5), -6.0f);
    EXPECT_EQ(counter.changes, 0);
}

// A strict run refuses to create anything, yet must leave the design's own create-missing flag as
// it was. That is checked with the flag true and the run failing, and with the flag false and the
// run succeeding.
TEST_F(DeviceDesignTest, StrictInstantiationCreatesNothingAndKeepsItsFlag)
{
    DeviceDesign design = makeDesign();
    const std::string message = failureOf([&] { design.instantiateStrict(node()); });
    EXPECT_EQ(message, "Cannot create vd in config\n\nIN FILE : box.xml");
    EXPECT_TRUE(design.getCreateMissing());
    EXPECT_FALSE(node().hasVD(0, InternalAddress()));

    // Once the node holds everything, the strict run has nothing to create and passes. The flag is
    // set to false first, so a run that simply ended by setting it to true would be noticed.
    design.instantiate(node());
    design.setCreateMissing(false);
    design.instantiateStrict(node());
    EXPECT_FALSE(design.getCreateMissing());
    design.setCreateMissing(true);

    DeviceDesign other = makeDesign();
    other.getInstances().back().getChildren().front().addChild(7, 1701, "Extra", OxaObjectSettings());
    EXPECT_EQ(failureOf([&] { other.instantiateStrict(node()); }),
              "Cannot create object in config\n Failed on child: Extra\n@ LINE : 29 Failed on child: Gain1\n\n"
              "IN FILE : box.xml");
    EXPECT_FALSE(node().hasObject(LocalObjectAddress(1, 7), InternalAddress()));
    EXPECT_TRUE(other.getCreateMissing());
}

// The node holds object 6 as class 1702 while the changed design asks for 1701 under the same id.
// A strict run must report this and leave the old object alone; a normal run swaps it and hangs
// the new one under the same parent.
TEST_F(DeviceDesignTest, AnObjectOfAnotherClassIsReplacedUnlessStrict)
{
    DeviceDesign design = makeDesign();
    design.instantiate(node());

    DeviceDesign changed = makeDesign();
    // Walks from VD 1 to the Gain (5) and on to the Delay (6).
    DesignObjectInstance& delay = changed.getInstances().back().getChildren().front().getChildren().front();
    delay = DesignObjectInstance(6, 1701, "Delay1", OxaObjectSettings());
    delay.setLocation("@ LINE : 31");

    const std::string strict = failureOf([&] { changed.instantiateStrict(node()); });
    EXPECT_EQ(strict, "Cannot create object in config\n@ LINE : 31 Failed on child: Delay1\n@ LINE : 29 Failed on "
                      "child: Gain1\n\nIN FILE : box.xml");
    EXPECT_EQ(object(1, 6)->getClassId(), 1702);

    changed.instantiate(node());
    EXPECT_EQ(object(1, 6)->getClassId(), 1701);
    EXPECT_EQ(object(1, 6)->getParent(), object(1, 5));
}

// Replacing the Delay would destroy a DA that the Gain still points to. The run must therefore
// fail before touching anything: the class stays 1702 and the Gain's pointer stays the same.
TEST_F(DeviceDesignTest, ReplacingIsRefusedWhileOthersHoldItsDeviceAbstractions)
{
    DeviceDesign design = makeDesign();
    design.instantiate(node());

    // The Delay owns a DA that its Gain parent also lists.
    DeviceAbstractionInterface interface(107, "zelTest");
    auto ownedDa = std::make_unique<DeviceAbstraction>(3, "da_Shared", &interface, nullptr);
    // Taken before the move below, which leaves ownedDa null.
    auto* da = ownedDa.get();
    da->setParentPO(object(1, 6));
    // Object 6 receives the unique_ptr and becomes the owner, while object 5 is given only the raw
    // pointer. That second entry is the outside reference which blocks the replacement.
    object(1, 6)->addDA(3, "da_Shared", std::move(ownedDa));
    object(1, 5)->addDA(3, "da_Shared", da);

    DeviceDesign changed = makeDesign();
    DesignObjectInstance& delay = changed.getInstances().back().getChildren().front().getChildren().front();
    delay = DesignObjectInstance(6, 1701, "Delay1", OxaObjectSettings());
    const std::string message = failureOf([&] { changed.instantiate(node()); });
    // A find result of 0 means the message begins with this text; what follows it is left open.
    EXPECT_EQ(message.find("Cannot replace object Delay1: other objects hold references to its device abstractions"),
              0u)
        << message;
    EXPECT_EQ(object(1, 6)->getClassId(), 1702);
    EXPECT_EQ(object(1, 5)->getDA(3), da);
    // The DA was built with a pointer to the local interface, which ends before the fixture's
    // device does, so the branch under object 5 is taken down while the interface still exists.
    node().getVD(1, InternalAddress())->removeChild(5);
}

TEST_F(DeviceDesignTest, AValueForAMissingSVFailsWithItsTextAndTheInstance)
{
    DeviceDesign design = makeDesign();
    OxaValue bad(OxaString("1"));
    bad.setText("@ LINE : 40");
    design.getInstances().back().getChildren().front().getSettings().setSvValue(OxaString("Nope"), bad);
    const std::string message = failureOf([&] { design.instantiate(node()); });
    EXPECT_NE(message.find("Nope"), std::string::npos) << message;
    const std::string tail = "\n@ LINE : 40\n@ LINE : 29 Failed on child: Gain1\n\nIN FILE : box.xml";
    // With a shorter message the unsigned subtraction below would wrap round and substr would
    // throw, so the test stops here instead.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_EQ(object(1, 5)->getName(), "Gain1"); // created before the check failed
}

// Even without content the VD keeps separate opening and closing lines, and each level is indented
// by two more spaces.
TEST_F(DeviceDesignTest, WriterGivesTheSixLinesOfAnEmptyVirtualDevice)
{
    DeviceDesign design(0, "Box");
    design.addInstance(1, 1111, "Preset", OxaObjectSettings());
    std::ostringstream out;
    design.write(out);
    EXPECT_EQ(out.str(), "<Design Version='1'>\n"
                         "  <Device Name='Box'>\n"
                         "    <VirtualDeviceInstance Name='Preset' ID='1' ClassID='1111'>\n"
                         "    </VirtualDeviceInstance>\n"
                         "  </Device>\n"
                         "</Design>\n");
}

// The names and the value together use all five characters that XML escapes. A value set by name
// is written with a Name attribute and one set by id with an ID attribute.
TEST_F(DeviceDesignTest, WriterEscapesNamesAndValuesAndSkipsNestedObjects)
{
    DeviceDesign design(0, "A&B");
    OxaObjectSettings vdSettings;
    vdSettings.setSvValue(OxaString("N'1"), OxaValue(OxaString("<\"x\">")));
    DesignVDInstance& vd = design.addInstance(2, 1111, "P<1>", vdSettings);
    OxaObjectSettings settings;
    // A UByte could be mistaken for a character on output; the expected text is the digit 7.
    settings.setSvValue(3, OxaValue(UByte(7)));
    // addChild returns the new child, so the chained call puts object 10 under object 9, one level
    // deeper than the writer goes.
    vd.addChild(9, 1701, "G\"", settings).addChild(10, 1701, "Hidden", OxaObjectSettings());
    std::ostringstream out;
    design.write(out);
    EXPECT_EQ(out.str(), "<Design Version='1'>\n"
                         "  <Device Name='A&amp;B'>\n"
                         "    <VirtualDeviceInstance Name='P&lt;1&gt;' ID='2' ClassID='1111'>\n"
                         "      <StateVariableValue Name='N&apos;1'>&lt;&quot;x&quot;&gt;</StateVariableValue>\n"
                         "      <ProcessingObjectInstance Name='G&quot;' ID='9' ClassID='1701'>\n"
                         "        <StateVariableValue ID='3'>7</StateVariableValue>\n"
                         "      </ProcessingObjectInstance>\n"
                         "    </VirtualDeviceInstance>\n"
                         "  </Device>\n"
                         "</Design>\n");
}

// Every part is given a value that differs from a plain design, so that a field dropped or
// misplaced in the stream shows up.
TEST_F(DeviceDesignTest, StreamFormKeepsEveryField)
{
    DeviceDesign design = makeDesign();
    design.setCreateMissing(false);
    design.getWires().push_back(Wire("a", "o", true, "b", "i", false));
    design.getSettings().setProperty("p", OxaValue(1));
    design.getInstances().back().addWire(Wire("", "In", false, "", "Out", true));

    ByteBufferStream stream;
    stream << design;
    // Starts with another id and name, so anything the reader fails to overwrite is noticed.
    DeviceDesign back(9, "other");
    stream >> back;
    // Nothing may be left over: the reader takes exactly as many bytes as the writer produced.
    EXPECT_EQ(stream.remaining(), 0u);
    ByteBufferStream again;
    stream << back; // write into the drained stream, then compare the bytes
    again << design;
    // Equal bytes also cover the fields without a check of their own below, such as the wires and
    // the settings.
    EXPECT_EQ(stream.hex(), again.hex());
    EXPECT_FALSE(back.getCreateMissing());
    EXPECT_EQ(back.getName(), "Box");
    EXPECT_EQ(back.getSource(), "box.xml");
    EXPECT_EQ(back.getInstances().back().getVdId(), 1);
    EXPECT_EQ(back.getInstances().back().getChildren().front().getChildren().front().getName(), "Delay1");
}

// The order and width of the fields are fixed by the byte format. The id 0x01020304 comes first
// with its high byte leading, then the class 0x0506; six bytes print as 17 characters, two digits
// each plus five spaces. A VD instance instead ends with its id, here 07.
TEST_F(DeviceDesignTest, ObjectInstanceStreamsItsIdBeforeItsClass)
{
    DesignObjectInstance instance(0x01020304, 0x0506, "n", OxaObjectSettings());
    ByteBufferStream stream;
    stream << instance;
    EXPECT_EQ(stream.hex().substr(0, 17), "01 02 03 04 05 06");
    DesignVDInstance vd(7, 1111, "v", OxaObjectSettings());
    ByteBufferStream vdStream;
    vdStream << vd;
    EXPECT_EQ(vdStream.hex().substr(vdStream.hex().size() - 2), "07");
}

// The handler notes the last value and the number of calls, and for values below -50 sets the SV
// again to one more. This gives a plain case with -4 and a self-feeding case with -90.
TEST_F(DeviceDesignTest, AClassWithAnOnChangeScriptGivesScriptedObjectsWhoseHandlersRun)
{
    CPOClassInfo info;
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1703' ClassName='Scripted'>\n"
                            "  <StateVariable ClassName='FLOAT32' ID='1' Name='Level' Min='-100' Max='10'"
                            " Default='0'/>\n"
                            "  <OnSvChangeScript>function(self, sv, value) self.Seen = value"
                            " self.Calls = (self.Calls or 0) + 1"
                            " if value &lt; -50 then self:setSv(sv, value + 1) end end</OnSvChangeScript>\n"
                            "</ProcessingObject>\n");
    DeviceDesign design = makeDesign();
    OxaObjectSettings settings;
    settings.setSvValue(1, OxaValue(OxaString("-4")));
    design.getInstances().back().addChild(8, 1703, "Scripted1", settings);
    design.instantiate(node());

    auto* scripted = dynamic_cast<ScriptedProcessingObject*>(object(1, 8));
    ASSERT_NE(scripted, nullptr);
    // The handlers keep their state in the object's own table.
    const std::string instance =
        "QRT.ObjectInstances[" + std::to_string(ScriptManager::getInstance().handleOf(scripted)) + "].";
    const auto lua = [&](const char* name) {
        return ScriptManager::getInstance().evaluateNumber(instance + name, nullptr, -1000);
    };
    EXPECT_EQ(lua("Seen"), -4); // the design value reached the handler during initialisation
    // Class 1701 has no script, so its objects remain unscripted ones.
    EXPECT_EQ(dynamic_cast<ScriptedProcessingObject*>(object(1, 5)), nullptr);

    // Each handler call sets the SV again; the sixth nested change is refused.
    SVBase* sv = scripted->getSv(1, InternalAddress());
    // The value set during initialisation has already raised the counter, so only the difference
    // is compared.
    const double callsBefore = lua("Calls");
    // The refused change is reported on standard output and not thrown, so the output is captured
    // around the call.
    testing::internal::CaptureStdout();
    sv->setOxaValue(OxaValue(-90.0f), InternalAddress(), true);
    const std::string reported = testing::internal::GetCapturedStdout();
    EXPECT_NE(reported.find("Recursion detected in onSVChange"), std::string::npos) << reported;
    EXPECT_EQ(lua("Calls") - callsBefore, ScriptedProcessingObject::MaxNesting);
    // The five calls see -90, -89, -88, -87 and -86 and set one more each time. The last of them
    // stores -85, which stays although no handler ran for it.
    EXPECT_EQ(level(1, 8), -85.0f);
    // The depth is back at 0 after the refusal, so it does not count against a later change.
    EXPECT_EQ(scripted->getNestingDepth(), 0);

    // The object goes first, while its class is still known to the factory.
    node().getVD(1, InternalAddress())->removeChild(8);
    // The fixture's clearRegistries does not name this singleton, so class 1703 is removed here to
    // keep it out of later tests.
    ScriptedProcessingObjectFactory::getInstance().removeClass(1703);
}

// The object keeps the class id 1701 but takes none of the class's SVs. SV 9 has the default 0 and
// the element text 2, so reading 2 shows that the text supplies the value.
TEST_F(DeviceDesignTest, AnInstanceThatDeclaresItsOwnSVsIsBuiltFromThemAlone)
{
    std::list<DeviceDesign> designs;
    CDesignParser(&parser).parseText(
        "<Design Version='1'>\n"
        "  <Device Name='Box'>\n"
        "    <VirtualDeviceInstance ID='1' ClassID='1111' Name='Preset'>\n"
        "      <ProcessingObjectInstance ClassID='1701' ID='5' Name='Own'>\n"
        "        <StateVariable ClassName='FLOAT32' ID='9' Name='Trim' Min='-10' Max='10' Default='0'>2"
        "</StateVariable>\n"
        "      </ProcessingObjectInstance>\n"
        "    </VirtualDeviceInstance>\n"
        "  </Device>\n"
        "</Design>\n",
        designs);
    designs.front().instantiate(node());

    OxaObject* own = object(1, 5);
    EXPECT_EQ(own->getClassId(), 1701);
    EXPECT_EQ(own->getSvValue<float>(9, InternalAddress()), 2.0f);
    EXPECT_FALSE(own->hasSv(1, InternalAddress())); // the class's Level is not there
}

} // namespace

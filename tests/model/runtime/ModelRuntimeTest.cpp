/*
 * Takes the model through its life: registering classes and definitions, building the node from a
 * design, answering a request, storing at shutdown and starting again. Tests call startThread,
 * which sets the paths before the start hook uses them, and then start, which builds the device;
 * both keep the printed text so that it can be searched for errors. The model is process-wide
 * state reached through functions such as modelDevice, so the fixture stops it and finishes the
 * thread after each test. A start that fails shows as a null device with its reason printed.
 */
#include "RuntimeTestSupport.h"

#include "abstractions/DeviceAbstractionFactory.h"
#include "common/InitStartupOptions.h"
#include "common/ModelPaths.h"
#include "console/Console.h"
#include "objects/Device.h"
#include "objects/MoravexSettings.h"
#include "objects/Node.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"
#include "objects/zelMoravexNode.h"
#include "runtime/DatabaseReloader.h"
#include "runtime/ModelRuntime.h"
#include "support/OutputLines.h"
#include "support/RunningModel.h"
#include "support/TempFolder.h"
#include "users/User.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller goes on.
    std::ofstream(path) << text;
}

// The type number is the key under which the factory is later asked for the definition.
std::string daFile(int type, const std::string& name)
{
    return "<DeviceAbstraction Version=\"1\" Type=\"" + std::to_string(type) + "\" Name=\"" + name
           + "\">\n  <Float32Parameter Name=\"p_Gain\" ID=\"1\" Default=\"0\" Min=\"-10\" Max=\"10\"/>\n"
             "</DeviceAbstraction>\n";
}

std::string poFile(int classId, const std::string& name)
{
    return "<ProcessingObject Version=\"1\" ClassID=\"" + std::to_string(classId) + "\" ClassName=\"" + name
           + "\">\n  <StateVariable ClassName=\"UBYTE\" ID=\"1\" Name=\"On\" Max=\"1\" Default=\"0\"/>\n"
             "</ProcessingObject>\n";
}

Kst::OxaString attribute(Kst::OxaObject& object, Kst::UWord id)
{
    return object.getAttribute(id)->getOxaValue().toString();
}

// The model thread's start hook over a folder of its own; the finish hook at the end.
class ModelRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { folder = KstTest::makeTempFolder("model-runtime"); }
    // This also runs after tests that started no model or stopped it themselves, so both calls
    // have to work then too. The folder goes last because the preset database's path lies in it.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        stopModelDevice();
        onModelThreadFinished();
        testing::internal::GetCapturedStdout();
        std::filesystem::remove_all(folder);
    }

    void startThread(const ModelPaths& paths)
    {
        setModelPaths(paths);
        testing::internal::CaptureStdout();
        onModelThreadStarted();
        threadOutput = testing::internal::GetCapturedStdout();
    }
    ModelPaths resourcePaths() const
    {
        return ModelPaths::inXmlFolder(KstTest::resourcesXmlDir, (folder / "Presets.db").string());
    }
    // Gives null when no model could be built; the reason is then in startOutput.
    Kst::Device* start()
    {
        testing::internal::CaptureStdout();
        Kst::Device* device = startModelDevice();
        startOutput = testing::internal::GetCapturedStdout();
        return device;
    }

    std::filesystem::path folder;
    std::string threadOutput;
    std::string startOutput;
};

TEST_F(ModelRuntimeTest, StartingTheThreadRegistersTheClassesAndTheirDefinitions)
{
    startThread(resourcePaths());
    EXPECT_EQ(Kst::OxaObjectFactory::classIdFromName("MoravexSettings"), 1743);
    // A class needs two halves that are registered apart: a creator that makes the object and a
    // structure that describes it, looked up below under the same number.
    EXPECT_EQ(Kst::OxaObjectFactory::creators().count(1743), 1u);
    EXPECT_EQ(Kst::VDFactory::creators().count(1110), 1u);
    const Kst::OxaObjectStructure* settings = Kst::OxaObjectFactory::getStructure(1743);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(threadOutput.find("exception"), std::string::npos) << threadOutput;
    EXPECT_EQ(modelVersion(), "2.0.2.0");
}

TEST_F(ModelRuntimeTest, DefinitionFoldersAreReadInNameOrderAndAFailureEndsOnlyItsPhase)
{
    const std::filesystem::path xml = folder / "xml";
    const std::filesystem::path das = xml / "DefinitionFiles/Moravex/DeviceAbstractions";
    // a.xml is good, b.xml breaks off inside its tag, c.xml is good but sorts after b.xml, and
    // A.XML has its extension in capitals.
    writeFile(das / "a.xml", daFile(901, "zelFirstDA"));
    writeFile(das / "b.xml", "<DeviceAbstraction Version=\"1\" Type=\"902\"");
    writeFile(das / "c.xml", daFile(903, "zelAfterBrokenDA"));
    writeFile(das / "A.XML", daFile(904, "zelCapitalDA"));
    const std::filesystem::path sister = xml / "DefinitionFiles/Zq8/ProcessingObjects";
    writeFile(sister / "z.xml", poFile(1701, "zelDefinitionOnly"));
    writeFile(sister / "y.XML", poFile(1702, "zelCapital"));
    // A folder whose name ends like a definition file's must not be mistaken for one.
    std::filesystem::create_directories(sister / "folder.xml");
    writeFile(xml / "DefinitionFiles/Moravex/ProcessingObjects/MoravexSettings.xml", poFile(1743, "MoravexSettings"));
    // The sister product's device-abstraction folder does not exist.

    KstTest::OutputLines output;
    Kst::DeviceAbstractionFactory factory;
    setModelPaths(ModelPaths::inXmlFolder(xml.string() + "/", (folder / "Presets.db").string()));
    testing::internal::CaptureStdout();
    registerModelObjectCreators(factory);
    const std::string printed = testing::internal::GetCapturedStdout();

    // 901 was read before the break and stays, while 903 is lost because the failure ended this
    // phase. 904 is absent for its capital extension: in byte order A.XML comes before b.xml, so
    // the failure does not explain it.
    EXPECT_EQ(factory.getInterfaces().count(901), 1u);
    EXPECT_EQ(factory.getInterfaces().count(903), 0u);
    EXPECT_EQ(factory.getInterfaces().count(904), 0u);
    EXPECT_NE(printed.find("Parser exception! "), std::string::npos) << printed;
    // One line in all: the broken file is reported once and the absent device-abstraction folder
    // not at all.
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines.front().rfind("4 ", 0), 0u) << output.lines.front();

    // A definition without a creator still gives a structure, so 1701 can be described but not
    // made.
    EXPECT_NE(Kst::OxaObjectFactory::getStructure(1701), nullptr);
    EXPECT_EQ(Kst::OxaObjectFactory::creators().count(1701), 0u);
    EXPECT_EQ(Kst::OxaObjectFactory::getStructure(1702), nullptr);
    // Processing objects are read in a phase of their own, so the broken device abstraction does
    // not cost this definition.
    EXPECT_NE(Kst::OxaObjectFactory::getStructure(1743), nullptr);
}

TEST_F(ModelRuntimeTest, StartUpBuildsTheNodeFromTheDesign)
{
    startThread(resourcePaths());
    Kst::Device* device = start();
    // This has to be an assertion, as the lines below use the device; the captured output then
    // names the reason.
    ASSERT_NE(device, nullptr) << startOutput;
    EXPECT_EQ(device, modelDevice());
    // The design's configuration object takes the start-up options.
    EXPECT_EQ(startOutput.find("Could not call initStartup()\n"), std::string::npos) << startOutput;

    Kst::Node& node = device->getNode();
    Kst::VD& nodeVD = *node.getNodeVD();
    EXPECT_NE(dynamic_cast<zelMoravexNode*>(&nodeVD), nullptr);
    EXPECT_EQ(nodeVD.getName(), "Node");
    EXPECT_EQ(attribute(nodeVD, 0), "zelSonabrickMORAVEX");
    EXPECT_EQ(attribute(nodeVD, 1), "MORAVEX");
    EXPECT_EQ(attribute(nodeVD, 2), "0");
    EXPECT_EQ(attribute(nodeVD, Kst::Node::SoftwareVersion), "2.0.2.0");
    EXPECT_TRUE(nodeVD.isActive());

    Kst::OxaObject* settings = nodeVD.getObject(1001, Kst::InternalAddress());
    EXPECT_NE(dynamic_cast<MoravexSettings*>(settings), nullptr);
    EXPECT_EQ(settings->getName(), "Settings");
    EXPECT_EQ(node.getVD(1, Kst::InternalAddress())->getName(), "Preset");
    EXPECT_TRUE(node.hasJsonRPCProcessor());

    // The built-in user's password follows the design's Password.
    ASSERT_NE(modelUserTable(), nullptr);
    // Compared by address: the device and the model share one user table.
    EXPECT_EQ(&device->getUserTable(), modelUserTable());
    EXPECT_TRUE(modelUserTable()->getUser(Kst::UserTable::BuiltInUserId).login("quellbarnfoxy"));
    EXPECT_NE(modelConsoleInterface(), nullptr);
}

TEST_F(ModelRuntimeTest, TheRegistryAnswersConsolesWithoutAConfigurationObject)
{
    startThread(resourcePaths());
    ASSERT_NE(start(), nullptr);
    RuntimeTest::FakeConsoleServer server;
    // A console line runs as the console's user, so the console must be a real one.
    Kst::Console real(*modelConsoleInterface(), true);
    Kst::Console* console = &real;
    // The server has to hold the console before the request comes, since the resolver is how the
    // registry gets from a console to the channel for its reply.
    auto channel = server.add(console);
    MoravexCommand::instance().setConsoleResolver(server.resolver());
    modelDevice()->getNode().processJsonRPC(*console, R"({"method":"Test","params":[],"id":1})");
    EXPECT_EQ(channel->lines, (std::vector<std::string>{"{\"error\":null,\"id\":1,\"result\":\"TEST\"}\n"}));
}

TEST_F(ModelRuntimeTest, ShutdownStoresOnlyARunningModel)
{
    startThread(resourcePaths());
    std::vector<std::string> stores;
    // The configuration object registers its own "Store" when the model starts.
    const auto recordStores = [&] {
        // Registering a name again replaces its handler, so the recorder has to be put in after a
        // start; put in before, it would be replaced itself and record nothing.
        MoravexCommand::instance().registerMethod("Store", [&](Kst::Console*, const Kst::GlobalAddress&,
                                                               const Json::Value& params, Json::Value&, Json::Value&) {
            std::string text;
            writeJsonText(params, text, false);
            stores.push_back(text);
            return static_cast<int>(MoravexCommand::Complete);
        });
    };
    recordStores();
    // No model has been started, so stopping must not run the recorder.
    stopModelDevice();
    EXPECT_TRUE(stores.empty());

    ASSERT_NE(start(), nullptr);
    recordStores();
    stopModelDevice();
    // The parameters are kept as JSON text: one run, with the string "0" as its single parameter.
    EXPECT_EQ(stores, (std::vector<std::string>{"[\"0\"]"}));
    EXPECT_EQ(modelDevice(), nullptr);
    EXPECT_EQ(modelUserTable(), nullptr);
    EXPECT_EQ(modelConsoleInterface(), nullptr);

    // The model starts again, and so does a new thread.
    ASSERT_NE(start(), nullptr);
    stopModelDevice();
    onModelThreadFinished();
    startThread(resourcePaths());
    ASSERT_NE(start(), nullptr);
    EXPECT_NE(dynamic_cast<zelMoravexNode*>(modelDevice()->getNode().getNodeVD()), nullptr);
}

TEST_F(ModelRuntimeTest, ADesignThatGivesNoSingleDeviceRunsNoModel)
{
    const std::string node = R"(<VirtualDevice Version="1" ClassID="1110" ClassName="zelSonabrickMORAVEX"/>)";
    const std::string device =
        R"(<Device Name="D"><VirtualDeviceInstance ID="0" ClassName="zelSonabrickMORAVEX" Name="Node"/></Device>)";
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Each case breaks the start at another point: no file, markup that breaks off, a design with
    // a class but no device, a design with two devices, and an object of a class that is not
    // known.
    const std::vector<Case> cases = {
        {"missing", "", "Parse error "},
        {"malformed", "<Design Version=\"1\"><Device", "Parse error "},
        {"empty", "<Design Version=\"1\">" + node + "</Design>", "Design Exception: "},
        {"two devices", "<Design Version=\"1\">" + node + device + device + "</Design>", "Design Exception: "},
        {"unknown class",
         "<Design Version=\"1\">" + node
             + R"(<Device Name="D"><VirtualDeviceInstance ID="0" ClassName="zelSonabrickMORAVEX" Name="Node">)"
               R"(<ProcessingObjectInstance ID="5" ClassID="1799" Name="X"/></VirtualDeviceInstance></Device></Design>)",
         "Design Exception: "},
    };
    for (const Case& test : cases) {
        ModelPaths paths = resourcePaths();
        paths.designFile = (folder / (std::string(test.name) + ".xml")).string();
        // An empty text means that the file is not written at all, so the path leads nowhere.
        if (!test.text.empty())
            writeFile(paths.designFile, test.text);
        startThread(paths);
        EXPECT_EQ(start(), nullptr) << test.name;
        EXPECT_EQ(modelDevice(), nullptr) << test.name;
        EXPECT_NE(startOutput.find(test.reason), std::string::npos) << test.name << ": " << startOutput;
        // The next pass runs the start hook again, so this one is finished here. No stop is
        // needed, as no device was built.
        onModelThreadFinished();
    }
}

TEST_F(ModelRuntimeTest, AReplacedDatabaseStartsTheConfigurationObjectAgain)
{
    DatabaseReloader reloader{InitStartupOptions()};
    testing::internal::CaptureStdout();
    // Before there is a model the reload can only report that the configuration object was not
    // started. After the start the same call must no longer print that line.
    reloader.storageReloaded();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not call initStartup()\n");
    startThread(resourcePaths());
    ASSERT_NE(start(), nullptr);
    testing::internal::CaptureStdout();
    reloader.storageReloaded();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Could not call initStartup()"), std::string::npos);
}

} // namespace

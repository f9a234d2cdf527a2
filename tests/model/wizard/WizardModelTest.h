#pragma once

#include "common/MoravexCommand.h"
#include "console/Console.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "statevars/SV.h"
#include "support/RunningModel.h"
#include "wizard/zelMoravexWizard.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WizardTest {

// The model from the shipped resources with a console on it (the one a client
// reaches over the network), the wizard and its choice record.
class WizardModelTest : public KstTest::RunningModelTest
{
protected:
    void SetUp() override
    {
        RunningModelTest::SetUp();
        device = &start();
        access = std::make_unique<Kst::OxaInterface>(device, nullptr);
        console = std::make_unique<Kst::Console>(*access, true);
        listener = std::make_unique<Kst::Console>(*access, true);
    }
    void TearDown() override
    {
        listener.reset();
        console.reset();
        access.reset();
        RunningModelTest::TearDown();
    }

    zelMoravexWizard& wizard() { return dynamic_cast<zelMoravexWizard&>(findChildObject(nodeVD(), "Wizard")); }
    Kst::OxaObject& record() { return findChildObject(nodeVD(), "SetupWizardCurrentChoices"); }
    // The wizard as the configuration object reaches it.
    WizardChoiceRecordKeeper& keeper()
    {
        return dynamic_cast<WizardChoiceRecordKeeper&>(findChildObject(nodeVD(), "Wizard"));
    }

    // One console line and its reply.
    std::string run(const std::string& line) { return console->processCommand(line); }
    // The value a console reads, as the "get" reply quotes it.
    std::string consoleGet(const std::string& path)
    {
        const std::string reply = run("get " + path);
        const std::string head = "get \"" + path + "\" \"";
        if (reply.compare(0, head.size(), head) != 0 || reply.size() < head.size() + 2)
            return "<" + reply + ">";
        return reply.substr(head.size(), reply.size() - head.size() - 2);
    }
    std::string wizardSv(const std::string& name) { return consoleGet("\\\\Node\\Wizard\\SV\\" + name); }
    std::string choice(const std::string& name)
    {
        return consoleGet("\\\\Node\\SetupWizardCurrentChoices\\SV\\" + name);
    }
    std::string setWizardSv(const std::string& name, const std::string& value)
    {
        return run("set \\\\Node\\Wizard\\SV\\" + name + " \"" + value + "\"");
    }
    std::string setChoice(const std::string& name, const std::string& value)
    {
        return run("set \\\\Node\\SetupWizardCurrentChoices\\SV\\" + name + " '" + value + "'");
    }

    // Several choices by text; each must be taken.
    void choose(const std::map<std::string, std::string>& choices)
    {
        for (const auto& entry : choices)
            ASSERT_EQ(setChoice(entry.first, entry.second).compare(0, 4, "setr"), 0) << entry.first;
    }

    // The hardware version, written past the node's declared range when needed.
    void setHardwareVersion(int version)
    {
        auto& hardware = dynamic_cast<Kst::SV<Kst::UByte>&>(sv(nodeVD(), "HardwareVersion"));
        if (version > hardware.getMax())
            hardware.setMax(static_cast<Kst::UByte>(version));
        hardware.setValue(static_cast<Kst::UByte>(version), Kst::InternalAddress(), true);
    }

    // Puts an object built outside the design into the tree, ready to work.
    template <class T>
    static T& adopt(Kst::OxaObject& parent, std::unique_ptr<T> object)
    {
        T& adopted = *object;
        parent.addChild(std::move(object));
        adopted.init(Kst::OxaObjectSettings());
        adopted.setActive(true);
        return adopted;
    }
    // The registered class as an object outside the design.
    static std::unique_ptr<Kst::OxaObject> makeObject(Kst::ULong id, Kst::UWord classId, const std::string& name)
    {
        return Kst::OxaObjectFactory::createObject(id, classId, name, true);
    }
    Kst::VD& presetVD() { return *device->getNode().getVDByName("Preset", Kst::InternalAddress(), true); }

    // The node's "Config" object; until the design has one, a stand-in with
    // the SVs the registry reports into.
    Kst::OxaObject& config()
    {
        const Kst::InternalAddress internal;
        if (!nodeVD().hasObjectNamed("Config", internal, true)) {
            Kst::CPOParser parser;
            Kst::CPOClassInfo info;
            parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/StandInConfig.xml");
            adopt(nodeVD(), makeObject(1000, 1791, "Config"));
        }
        return findChildObject(nodeVD(), "Config");
    }

    // A second client: subscribes to SVs and hears their changes as a
    // subscriber does, as the values of the "set" lines for the path.
    void listen(const std::string& path) { listener->processCommand("sub " + path); }
    std::vector<std::string> heard(const std::string& path)
    {
        std::string line;
        while (listener->takeOutput(line))
            m_heard.push_back(line);
        const std::string head = "set \"" + path + "\" \"";
        std::vector<std::string> values;
        for (const std::string& entry : m_heard) {
            if (entry.compare(0, head.size(), head) == 0)
                values.push_back(entry.substr(head.size(), entry.size() - head.size() - 2));
        }
        return values;
    }

    Kst::Device* device = nullptr;
    std::unique_ptr<Kst::OxaInterface> access;
    std::unique_ptr<Kst::Console> console;
    std::unique_ptr<Kst::Console> listener;

private:
    std::vector<std::string> m_heard;
};

// Stands for configuration commands: every request the registry hands to
// the named methods, as the method and the compact JSON of its params. The
// methods complete without a result.
class RecordedMethods
{
public:
    void add(const std::string& method)
    {
        MoravexCommand::instance().registerMethod(method, [this, method](Kst::Console*, const Kst::GlobalAddress&,
                                                                         const Json::Value& params, Json::Value&,
                                                                         Json::Value&) {
            std::string text;
            writeJsonText(params, text, false);
            calls.push_back(method + " " + text);
            lastParams = params;
            return static_cast<int>(MoravexCommand::Complete);
        });
    }

    std::vector<std::string> calls;
    Json::Value lastParams;
};

} // namespace WizardTest

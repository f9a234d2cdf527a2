/*
 * Runs the configuration builder for many configurations and instantiates each result as a device.
 * Every build passes through the same steps: leave out objects whose class has no definition,
 * instantiate the rest, compare each object with its entry in the build output, and check that the
 * ports suffice for the automatic wiring. The builder is shared by the suite, and its build mode
 * is put back after each build. Class names left out are gathered across the tests and reported by
 * the final one.
 */
#include "CatalogueNames.h"
#include "ResourceModel.h"

#include "BuildOutputDesign.h"

#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "config/MoravexConfigBuilder.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "objects/WireEnd.h"
#include "statevars/SVBase.h"
#include "support/OutputLines.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kst::InternalAddress;
using Kst::OxaObject;
using Kst::OxaString;

// Classes whose definitions the processing-object work adds; until one is
// there its objects are left out of the builds and named in the report. Every
// other ClassName a build uses must be defined.
// None is pending any more: every ClassName of a build has its definition.
const std::set<std::string> pendingClasses = {};

// Gathers names from all tests of the program run. As a set it holds each class once and in sorted
// order, however many builds lacked it.
std::set<std::string>& missingClasses()
{
    static std::set<std::string> missing;
    return missing;
}

// Accepts a number or a text holding one, so 3 and "3" both give 3. A missing attribute or one of
// another kind counts as 0.
int attribute(const Json::Value& attributes, const char* name)
{
    const Json::Value& value = attributes[name];
    return value.isNumeric() ? value.asInt() : value.isString() ? std::atoi(value.asCString()) : 0;
}

// The channel counts by which the configuration object wires an object
// automatically.
int inputChannelCount(const Json::Value& attributes)
{
    if (!attributes.isObject())
        return 0;
    // An object without any channel attribute still counts as one channel. Of the three attributes
    // below only the first one present is used.
    int count = 1;
    if (attributes.isMember("NumSlots"))
        count = attribute(attributes, "NumSlots");
    else if (attributes.isMember("NumInputs"))
        count = attribute(attributes, "NumInputs");
    else if (attributes.isMember("NumChans"))
        count = attribute(attributes, "NumChans");
    // Replaces the count found above instead of adding to it: NumChans 2 with Format 5 and AuxSub
    // 1 gives 6.
    if (attributes.isMember("Format") || attributes.isMember("AuxSub"))
        count = attribute(attributes, "Format") + attribute(attributes, "AuxSub");
    return count;
}

int outputChannelCount(const Json::Value& attributes)
{
    if (!attributes.isObject())
        return 0;
    int count = 1;
    if (attributes.isMember("NumOutputs"))
        count = attribute(attributes, "NumOutputs");
    else if (attributes.isMember("NumChans"))
        count = attribute(attributes, "NumChans");
    // Any of these attributes switches to counting by bands and replaces the count found above.
    if (attributes.isMember("NumSlots") || attributes.isMember("NumMainCabinets")
        || attributes.isMember("NumSubCabinets") || attributes.isMember("MonoSub")) {
        const int slots = attribute(attributes, "NumSlots");
        // With slots, 3 bands, 2 slots and MonoSub 1 give 3 * 2 + 1 = 7. Without slots, 2 bands, 2
        // main cabinets and 2 sub cabinets give 2 * 2 + 2 = 6, and MonoSub is not counted.
        count = slots != 0 ? attribute(attributes, "NumBands") * slots + attribute(attributes, "MonoSub")
                           : attribute(attributes, "NumBands") * attribute(attributes, "NumMainCabinets")
                                 + attribute(attributes, "NumSubCabinets");
    }
    return count;
}

const Kst::ControlLawStringFormat wholeBuildConsoleFormat(6, Kst::StringFormat::StripZeros
                                                                 | Kst::ControlLawStringFormat::UseLawFormat
                                                                 | Kst::ControlLawStringFormat::ShowUnits);

// A value given as text reads back as that text, or as that number when it
// is one.
bool showsValue(Kst::SVBase& sv, const std::string& given)
{
    const InternalAddress internal;
    char* end = nullptr;
    const double number = std::strtod(given.c_str(), &end);
    // The whole text has to be a number, so "1.5ms" is compared as text. A number can't be
    // compared that way, since a gain given as "-12" is shown as "-12.0dB". The tolerance allows
    // for rounding in the stored value.
    if (!given.empty() && *end == '\0')
        return std::fabs(sv.getValueUnits(internal, false) - number) < 1e-3;
    return sv.getValueString(internal, wholeBuildConsoleFormat, false) == given;
}

// The helpers are static and use assertions that return only from the helper itself. A test that
// goes on after calling one must ask for fatal failures on its own.
class WholeBuildTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ResourceModel::instance();
        builder = std::make_unique<MoravexConfigBuilder>();
        std::string error;
        ASSERT_TRUE(
            builder->loadTemplates(MoravexConfigBuilder::templatesPath(std::string(MORAVEX_RESOURCES_DIR)), &error))
            << error;
    }
    static void TearDownTestSuite() { builder.reset(); }

    // A failed build is reported but doesn't stop the test; the output is returned in whatever
    // state the builder left it.
    static Json::Value build(const Json::Value& config, const std::string& mode)
    {
        Json::Value output;
        builder->setBuildMode(mode);
        const bool built = builder->buildConfig(output, config);
        // Put back at once, because the builder is shared and the mode would otherwise carry over
        // into the next build.
        builder->setBuildMode("");
        if (!built)
            ADD_FAILURE() << "build failed: " << builder->lastFailure() << " " << builder->lastError();
        return output;
    }

    // Instantiates a build into VD 1 and checks every object of it.
    static void instantiateCompletely(const Json::Value& output)
    {
        std::set<std::string> leaveOut;
        for (const std::string& name : output.getMemberNames()) {
            const Json::Value& entry = output[name];
            // The output also holds members that are not objects of a class, such as the grid
            // list. The object test comes first, as asking a JSON array for a named member is an
            // error.
            if (!entry.isObject() || !entry.isMember("ClassName"))
                continue;
            const std::string className = entry["ClassName"].asString();
            if (ResourceModel::hasDefinition(className))
                continue;
            leaveOut.insert(name);
            missingClasses().insert(className);
            // With the pending list empty, any class without a definition fails here. Its object
            // is still left out, so the rest of the build gets checked.
            EXPECT_TRUE(pendingClasses.count(className)) << "no definition of " << className << " (" << name << ")";
        }
        const BuildOutputDesign design(output, leaveOut);

        KstTest::OutputLines lines;
        std::unique_ptr<Kst::Device> device;
        try {
            device = ResourceModel::instance().instantiate(design);
        } catch (const std::exception& error) {
            // Leaves this helper, so the checks below can rely on a device being there.
            FAIL() << "instantiation failed: " << error.what();
        }
        // Instantiating must not write any diagnostic line, even when it succeeds.
        EXPECT_EQ(lines.lines, std::vector<std::string>());

        for (const std::string& name : design.objects())
            checkObject(*device, name, design.entry(name));

        std::map<Kst::WireEnd, Kst::WireEnd> wires;
        EXPECT_NO_THROW(device->getNode().getVD(1, InternalAddress())->resolveWires(wires));
        checkPortCounts(*device, output, leaveOut);
    }

    // A fatal failure ends the check of this object only; the caller carries on with the next one.
    static void checkObject(Kst::Device& device, const std::string& name, const Json::Value& entry)
    {
        SCOPED_TRACE(name);
        const InternalAddress internal;
        OxaObject* object = device.getNode().getVD(1, internal)->getObjectByName(OxaString(name), internal, true);
        ASSERT_NE(object, nullptr);
        const std::string className = entry["ClassName"].asString();
        EXPECT_EQ(object->getClassName(), className);
        // An entry without properties yields null, whose list of member names is empty, so the
        // loop does nothing. The same holds for the values below.
        const Json::Value& properties = entry["Properties"];
        for (const std::string& property : properties.getMemberNames())
            EXPECT_EQ(object->getProperty(OxaString(property), Kst::OxaValue()).toString(),
                      BuildOutputDesign::valueText(properties[property]))
                << property;
        const Json::Value& values = entry["SVValues"];
        for (const std::string& svName : values.getMemberNames()) {
            Kst::SVBase* sv = object->getSv(object->getSvId(OxaString(svName), internal, true), internal);
            // Fatal, because the state variable is dereferenced on the next line.
            ASSERT_NE(sv, nullptr) << svName;
            EXPECT_TRUE(showsValue(*sv, BuildOutputDesign::valueText(values[svName]))) << svName;
        }
        for (const std::string& svName : CatalogueNames::svNames(className, entry["Attributes"]))
            EXPECT_NE(object->getSvId(OxaString(svName), internal, true), 0xFFFF) << svName;
        for (const auto& da : CatalogueNames::daParameters(className, entry["Attributes"])) {
            Kst::DeviceAbstraction* found = object->getDAByName(OxaString(da.first));
            ASSERT_NE(found, nullptr) << da.first;
            for (const std::string& parameter : da.second)
                EXPECT_NO_THROW(found->getParameterId(OxaString(parameter))) << da.first << " " << parameter;
        }
    }

    // Objects the configuration object wires automatically have the ports
    // their channel counts ask for.
    static void checkPortCounts(Kst::Device& device, const Json::Value& output, const std::set<std::string>& leaveOut)
    {
        const InternalAddress internal;
        Kst::VD& preset = *device.getNode().getVD(1, internal);
        for (const Json::Value& grid : output["gridsOA"]) {
            // The chain runs from DSPInput to DSPOutput and starts afresh in each grid; objects
            // outside it are not wired automatically.
            bool inChain = false;
            for (const Json::Value& column : grid["Map"]) {
                for (const Json::Value& cell : column) {
                    const std::string name = cell.asString();
                    const Json::Value& entry = output[name];
                    const std::string className = entry["ClassName"].asString();
                    // Decided before the chain state changes. So DSPInput, which opens the chain,
                    // needs no inputs, while DSPOutput, which closes it, has its inputs checked.
                    // Only an AutoWire that is explicitly false opts an object out.
                    const bool wired = inChain && !(entry["AutoWire"].isBool() && !entry["AutoWire"].asBool());
                    if (!inChain && className == "DSPInput")
                        inChain = true;
                    else if (inChain && className == "DSPOutput")
                        inChain = false;
                    if (leaveOut.count(name))
                        continue;
                    OxaObject* object = preset.getObjectByName(OxaString(name), internal, true);
                    // Already reported by checkObject, so it isn't counted as a second failure.
                    if (!object)
                        continue;
                    if (wired) {
                        // More ports than asked for are accepted; too few would leave a channel
                        // without an end for its wire.
                        EXPECT_GE(object->getInputPorts().size(),
                                  static_cast<size_t>(inputChannelCount(entry["Attributes"])))
                            << name << " inputs";
                    }
                    // Uses the chain state after the change, which brings in the outputs of
                    // DSPInput. For DSPOutput the expected count is 0, as nothing follows it in
                    // the chain.
                    if (inChain || className == "DSPOutput") {
                        EXPECT_GE(
                            object->getOutputPorts().size(),
                            static_cast<size_t>(className == "DSPOutput" ? 0 : outputChannelCount(entry["Attributes"])))
                            << name << " outputs";
                    }
                }
            }
        }
    }

    static std::unique_ptr<MoravexConfigBuilder> builder;
};

std::unique_ptr<MoravexConfigBuilder> WholeBuildTest::builder;

TEST_F(WholeBuildTest, DefaultBuildInstantiatesCompletely)
{
    instantiateCompletely(build(builder->defaultConfig(), ""));
}

TEST_F(WholeBuildTest, ViraRIBuildInstantiatesCompletely)
{
    instantiateCompletely(build(builder->defaultConfig(), "ViraRI"));
}

TEST_F(WholeBuildTest, EveryCrossoverVariantAtRow1InstantiatesCompletely)
{
    // Fetched once and copied for each variant, so that no variant is placed on top of an earlier
    // one.
    const Json::Value defaultConfig = builder->defaultConfig();
    int variants = 0;
    for (const char* type : {"Out_CrossoverIIR", "Out_CrossoverZq8", "Out_CrossoverFIR"}) {
        const Json::Value& table = builder->crossoverTypeTable(type);
        for (const std::string& variant : table.getMemberNames()) {
            SCOPED_TRACE(std::string(type) + " " + variant);
            // Placed as the reconfiguration screen places it; the answer only
            // says whether the number of outputs changed.
            Json::Value config = defaultConfig;
            builder->setItem(config, type, variant, 8, 1);
            // Confirms that the variant really took its place; otherwise the default chain would
            // be instantiated again and pass.
            EXPECT_EQ(builder->crossoverVariantAt(config, 8, 1), variant);
            instantiateCompletely(build(config, ""));
            ++variants;
        }
    }
    // Guards against empty tables, with which the loops would pass without checking anything. The
    // number has to follow when variants are added or removed.
    EXPECT_EQ(variants, 62);
}

TEST_F(WholeBuildTest, SeededRandomEditsInstantiateCompletely)
{
    // The fixed seed gives the same sequence of edits on every run, so a failure can be repeated.
    std::mt19937 random(31);
    Json::Value config = builder->defaultConfig();
    // 300 edits, the chain instantiated after every third.
    for (int step = 0; step < 100; ++step) {
        // Names how many edits the configuration has taken: 3 at step 0 and 300 at step 99. The
        // edits pile up in one configuration, so a failure may stem from an earlier step.
        SCOPED_TRACE("edits to " + std::to_string(3 * step + 3));
        builder->applyRandomEdits(config, 3, random);
        instantiateCompletely(build(config, ""));
        // A fatal failure inside the helper doesn't end this test by itself. Stopping here avoids
        // repeating it for each later step.
        if (HasFatalFailure())
            return;
    }
}

// Runs last in this file: names what the builds still had to leave out.
TEST_F(WholeBuildTest, ZzReportsTheClassNamesStillMissing)
{
    std::ostringstream list;
    // The write position is 0 only before the first name, so the names are separated by single
    // spaces with none in front.
    for (const std::string& name : missingClasses())
        list << (list.tellp() > 0 ? " " : "") << name;
    // Recorded even when the list is empty, so the test report always carries the entry.
    RecordProperty("MissingClassNames", list.str());
    if (!missingClasses().empty())
        std::cout << "ClassNames without definitions, left out of the builds: " << list.str() << "\n";
}

} // namespace

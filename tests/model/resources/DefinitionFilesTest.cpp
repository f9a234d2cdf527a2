/*
 * Checks what the shipped definition files put into the device-abstraction registry against a
 * table of types, ports and default properties. The files are read once, when the resource model
 * starts; most of the tests look only at the registry and at the output recorded during that
 * start. One test opens the files itself, to prove that they contain the loose XML forms the
 * reader has to accept. A type added to or removed from the resources needs the same change in the
 * table.
 */
#include "ResourceModel.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinitionBase.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "parsers/PODefinitionLoader.h"
#include "values/OxaValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kst::OxaType;

// A property as the type hands it to a new device abstraction. The type is compared as well as the
// value, so a byte that became a float fails.
struct DefaultProperty
{
    std::string name;
    OxaType type;
    double value;
};

// The expected state of one registered type. Port names are compared as ordered lists, in the
// order in which the parameter definitions are walked.
struct DAType
{
    // Also forms the upper 16 bits of the ids of the type's parameters.
    Kst::ULong type;
    std::string name;
    std::vector<std::string> inPorts;
    std::vector<std::string> outPorts;
    std::vector<DefaultProperty> properties;
};

// These three lists are copied into shippedTypes while the program initialises, which runs from
// top to bottom within a file, so they must stay above it.
const std::vector<std::string> in{"i_In"};
const std::vector<std::string> out{"o_Out"};
const std::vector<std::string> none;

// The default of 1 covers the usual count, so ub("channels") expects one channel and ub("bands",
// 31) expects 31 bands.
DefaultProperty ub(const char* name, double value = 1)
{
    return {name, OxaType::UByte, value};
}

DefaultProperty f32(const char* name, double value)
{
    return {name, OxaType::Float32, value};
}

// The shipped types, their ports and the properties every DA of the type starts with.
const std::vector<DAType> shippedTypes = {
    {100, "zelLimiterDA", in, out, {ub("channels")}},
    {101, "zelMatrixMixerDA", none, none, {ub("inputs"), ub("outputs")}},
    {102, "zelGraphicEqDA", in, out, {ub("channels"), ub("bands", 31)}},
    {103, "zelCompressorDA", in, out, {ub("channels")}},
    {104, "zelCrossoverDA", none, none, {ub("channels"), ub("bands")}},
    {105, "zelParametricEqBandDA", in, out, {ub("channels")}},
    {106, "zelParametricEqMatrixDA", in, out, {ub("bands"), ub("channels", 2)}},
    {107, "zelGainDA", in, out, {ub("channels")}},
    {108, "zelZq8InputMetersDA", none, none, {ub("inputs", 2)}},
    {109, "zelZq8OutputMetersDA", none, none, {ub("outputs", 6)}},
    {110, "zelRTADA", in, none, {ub("bands", 31)}},
    {111, "zelSignalGenDA", none, out, {ub("channels")}},
    {113, "zelMixerDA", in, out, {ub("inputs"), ub("outputs")}},
    {114, "zelSourceMatrixDA", in, out, {ub("inputs"), ub("outputs")}},
    {115, "zelLevelMeterDA", in, none, {f32("min", -80.0), f32("max", 30.0)}},
    // Both of its ports are in ports, as the type has always declared them.
    {116, "zelXOverElement", {"i_In", "o_Out"}, none, {ub("type", 0)}},
    {117, "vornelReverbDA", in, out, {}},
    {118, "zelSubSynthDA", in, out, {ub("channels")}},
    {119, "zelHwlDA", in, out, {ub("channels"), ub("processDelay", 0)}},
    {120, "zelDelayDA", in, out, {ub("channels"), f32("maxDelayTimeMs", 10.0)}},
    {121, "zelParametricEqDA", in, out, {ub("bands"), ub("channels", 2)}},
    {122, "zelAutoEqDA", in, out, {ub("channels"), ub("bands", 10)}},
    {123, "zelLevelAssistDA", in, out, {ub("channels")}},
    {124, "zelFindChirpGainDA", in, out, {ub("channels")}},
    {125, "zelAgcDA", in, out, {ub("channels")}},
    {126, "zelGateDA", in, out, {ub("channels")}},
    {127, "zelPhaseAdjustDA", in, out, {ub("channels")}},
    {128, "zelRTADApeak", in, none, {ub("bands", 31)}},
};

// Collects the files of the device-abstraction folders first and those of the processing-object
// folders after them.
std::vector<std::string> allResourceFiles()
{
    std::vector<std::string> folders = ResourceModel::deviceAbstractionFolders();
    for (const std::string& folder : ResourceModel::processingObjectFolders())
        folders.push_back(folder);
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        for (const std::string& file : Kst::PODefinitionLoader::definitionFiles(folder))
            files.push_back(file);
    }
    return files;
}

// Reads the file in one go. One that can't be opened yields an empty text, which matches none of
// the patterns searched for.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ShippedDATypeTest : public testing::TestWithParam<DAType>
{};

// Loading happens before any test body runs its checks, so failures are looked for in what the
// start recorded, both the diagnostic lines and the captured standard output.
TEST(DefinitionFilesTest, EveryFileLoadsWithoutAFailureOrADiagnosticLine)
{
    ResourceModel& model = ResourceModel::instance();
    EXPECT_EQ(model.startupLines(), std::vector<std::string>());
    EXPECT_EQ(model.startupOutput().find("exception"), std::string::npos) << model.startupOutput();
}

TEST(DefinitionFilesTest, TheShippedTypesAreExactlyTheListedOnes)
{
    // The comparison below depends on order, so the table has to list its types by ascending id,
    // as the registry yields them.
    std::vector<Kst::ULong> expected;
    for (const DAType& type : shippedTypes)
        expected.push_back(type.type);
    std::vector<Kst::ULong> registered;
    for (const auto& entry : ResourceModel::instance().daFactory().getInterfaces()) {
        // The four built-in types need no file.
        if (entry.first < 65000)
            registered.push_back(entry.first);
    }
    EXPECT_EQ(registered, expected);
}

// Runs once per table entry and works in both directions: what is listed must be registered, and
// ports or properties that are not listed fail too.
TEST_P(ShippedDATypeTest, TypeHasItsNamePortsAndDefaultProperties)
{
    const DAType& expected = GetParam();
    Kst::DeviceAbstractionInterface* type = ResourceModel::instance().daFactory().getInterface(expected.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getName(), expected.name);
    // Comparing pointers shows that the id and the name lead to the very same type.
    EXPECT_EQ(ResourceModel::instance().daFactory().getInterfaceByName(Kst::OxaString(expected.name)), type);

    std::vector<std::string> inPorts;
    std::vector<std::string> outPorts;
    for (const auto& entry : type->getParameterDefinitions()) {
        const Kst::DAParameterDefinitionBase& parameter = *entry.second;
        // A parameter id packs the type into the upper 16 bits and the parameter's own number into
        // the lower 16. For 0x6b0064 that is 0x6b = 107 for the type and 0x64 = 100 for the
        // parameter.
        EXPECT_EQ(entry.first >> 16, expected.type) << parameter.getName();
        // The ports have fixed numbers across the types, 100 for i_In and 200 for o_Out. Types
        // without such a port skip the check.
        if (parameter.getName() == "i_In") {
            EXPECT_EQ(entry.first & 0xFFFF, 100u);
        }
        if (parameter.getName() == "o_Out") {
            EXPECT_EQ(entry.first & 0xFFFF, 200u);
        }
        // The flag decides the direction, not the name: type 116 has an o_Out that counts as an in
        // port.
        if (parameter.getFlags() & Kst::DAParameterBase::InPort)
            inPorts.push_back(parameter.getName());
        if (parameter.getFlags() & Kst::DAParameterBase::OutPort)
            outPorts.push_back(parameter.getName());
        // Every size property a parameter names is one of the type's own.
        for (const std::string& property : {parameter.getWidthProperty(), parameter.getHeightProperty()}) {
            // An empty name means that no property sizes this dimension.
            if (property.empty())
                continue;
            bool known = false;
            for (const DefaultProperty& own : expected.properties)
                known = known || own.name == property;
            EXPECT_TRUE(known) << parameter.getName() << " is sized by " << property;
        }
    }
    EXPECT_EQ(inPorts, expected.inPorts);
    EXPECT_EQ(outPorts, expected.outPorts);

    Kst::PropertyMap properties;
    type->getDefaultProperties(properties);
    // Together with the lookups below, equal sizes rule out a property that the table doesn't
    // list.
    EXPECT_EQ(properties.size(), expected.properties.size());
    for (const DefaultProperty& property : expected.properties) {
        const auto found = properties.find(Kst::OxaString(property.name));
        // Fatal, because the iterator is dereferenced next.
        ASSERT_NE(found, properties.end()) << property.name;
        EXPECT_EQ(found->second.getType(), property.type) << property.name;
        EXPECT_FLOAT_EQ(found->second.toDouble(), property.value) << property.name;
    }
}

// Uses the type's name as the test name, so names must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(DefinitionFilesTest, ShippedDATypeTest, testing::ValuesIn(shippedTypes),
                         [](const testing::TestParamInfo<DAType>& info) { return info.param.name; });

// Spells out one type in full, so that a change to any id, type, flag or size property shows as a
// readable difference.
TEST(DefinitionFilesTest, GainTypeIsTheDocumentedExample)
{
    Kst::DeviceAbstractionInterface* gain = ResourceModel::instance().daFactory().getInterface(107);
    ASSERT_NE(gain, nullptr);
    std::vector<std::string> described;
    for (const auto& entry : gain->getParameterDefinitions()) {
        const Kst::DAParameterDefinitionBase& parameter = *entry.second;
        std::ostringstream line;
        // Only the id is printed in hexadecimal; the switch back to decimal is needed because the
        // setting sticks to the stream. 107 is 6b, and the port numbers 100 and 200 appear as 0064
        // and 00c8.
        line << std::hex << entry.first << std::dec << " " << parameter.getName() << " type "
             << static_cast<int>(parameter.getType()) << " flags " << parameter.getFlags() << " width "
             << parameter.getWidthProperty();
        described.push_back(line.str());
    }
    EXPECT_EQ(described, (std::vector<std::string>{
                             "6b0001 p_Gain type 6 flags 0 width channels",
                             "6b0002 p_Polarity type 1 flags 0 width channels",
                             "6b0003 p_Mute type 1 flags 0 width channels",
                             "6b0064 i_In type 9 flags 16 width channels",
                             "6b00c8 o_Out type 9 flags 32 width channels",
                         }));
}

// The reader's tolerance of hand-edited files is proved on shipped files, not
// only on test fixtures.
TEST(DefinitionFilesTest, ShippedFilesUseEachLenientFormTheReaderAccepts)
{
    // Matches an attribute whose value starts without a quote, such as <Tag name=5>.
    const std::regex unquoted(R"(<[A-Za-z]+[^>]* [A-Za-z]+=[^"'\s>])");
    // Matches a bare less-than sign inside a single-quoted value, such as 'a < b', which strict
    // XML forbids.
    const std::regex rawLessThan(R"('[^'<>]*<[^'>]*')");
    // Matches a double dash inside a comment, as in <!-- a -- b -->. The lookaheads stop at the
    // first end mark, so two separate comments are not taken for one.
    const std::regex dashesInComment(R"(<!--(?:(?!-->)[\s\S])*--(?:(?!-->)[\s\S])*-->)");
    int unquotedFiles = 0;
    int lessThanFiles = 0;
    int dashFiles = 0;
    for (const std::string& file : allResourceFiles()) {
        const std::string text = fileText(file);
        unquotedFiles += std::regex_search(text, unquoted) ? 1 : 0;
        lessThanFiles += std::regex_search(text, rawLessThan) ? 1 : 0;
        dashFiles += std::regex_search(text, dashesInComment) ? 1 : 0;
    }
    // Tidying the last shipped file that uses one of these forms makes this fail, even though the
    // file still loads.
    EXPECT_GE(unquotedFiles, 1);
    EXPECT_GE(lessThanFiles, 1);
    EXPECT_GE(dashFiles, 1);
    // And every one of them loaded.
    EXPECT_EQ(ResourceModel::instance().startupLines(), std::vector<std::string>());
}

} // namespace

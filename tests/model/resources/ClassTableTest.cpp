/*
 * Puts one object of each listed class into a single device and checks its id, name, ports, device
 * parameters and display texts. The class rows become a build output, the build output a design,
 * and the shared resource model turns the design into a device. The tests then write state
 * variables as text and read back either the text shown or the parameter driven by it. The device
 * lives for a whole suite, so a value set by one test is still there for the next one.
 */
#include "CatalogueNames.h"
#include "DisplayNumber.h"
#include "ResourceModel.h"

#include "BuildOutputDesign.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "objects/WireEnd.h"
#include "statevars/SVBase.h"
#include "support/OutputLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kst::DAParameterIndex;
using Kst::InternalAddress;
using Kst::OxaObject;
using Kst::OxaString;

// One object to create and what it must turn out to be. The attributes serve twice: they configure
// the object, and they tell CatalogueNames which names to expect on it.
struct ClassRow
{
    std::string className;
    int classId;
    // Key of the object in the build output, so it must be unique among the rows. The name of a
    // delay must contain "Delay", because displayNumber picks its delay reading by that.
    std::string objectName;
    Json::Value attributes;
    // Port counts are written out instead of computed from the attributes, so that a wrong channel
    // count in a definition shows up.
    size_t inputs;
    size_t outputs;
};

// Lets a row state its attributes inline. If a name is given twice, the later value wins.
Json::Value attributes(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    // Starting from an explicit object keeps an empty list an empty object, where a default value
    // would be null.
    Json::Value value(Json::objectValue);
    for (const auto& member : members)
        value[member.first] = member.second;
    return value;
}

// The classes that only the templates, the design and the flows name.
const std::vector<ClassRow>& classRows()
{
    // Built on the first call and then shared, so the references handed out stay valid. The port
    // counts follow the attributes: DelayOut1 with NumChans 3 has 3 in and 3 out, while
    // AutoEQMixer takes 5 in from NumInputs and 6 out from NumOutputs.
    static const std::vector<ClassRow> rows = {
        {"SonabrickSubHarmonicSynth", 1701, "SubharmonicSynth1", attributes({{"NumChans", 2}}), 2, 2},
        {"SonabrickDelay", 1702, "DelayOut1", attributes({{"MaxDelay", 500}, {"NumChans", 3}}), 3, 3},
        {"SonabrickGain", 1703, "OutputGains", attributes({{"NumChans", 6}}), 6, 6},
        {"zelLevelMeter", 1704, "OutputMeters", attributes({{"NumChans", 6}}), 6, 0},
        {"SonabrickMixer", 1707, "AutoEQMixer", attributes({{"NumInputs", 5}, {"NumOutputs", 6}}), 5, 6},
        {"zelMoravexInputRouter", 1709, "InputRouter", attributes({{"Slot1Source", 8}, {"Slot7Source", 14}}), 0, 0},
        {"zelMoravexOutput", 1711, "Output1", attributes({{"OutputName", "Left <High>"}}), 0, 0},
        {"SonabrickAutoEQ", 1713, "ViraRI", attributes({{"NumChans", 3}, {"NumBands", 10}}), 3, 3},
        {"SonabrickLevelAssist", 1714, "LevelAssist", attributes({{"NumChans", 1}}), 1, 1},
        {"DSPInput", 1715, "Inputs2", attributes({{"NumChans", 16}}), 0, 16},
        {"DSPOutput", 1716, "Outputs1", attributes({{"NumChans", 16}}), 16, 0},
        {"SonabrickFindChirpGain", 1738, "FindChirpGain", attributes({{"NumChans", 1}}), 1, 1},
    };
    return rows;
}

// A build output holding one object per class row, in one grid column.
Json::Value classesOutput()
{
    Json::Value output(Json::objectValue);
    Json::Value column(Json::arrayValue);
    for (const ClassRow& row : classRows()) {
        // Indexing by a new name creates the member, and the reference fills it in place. A second
        // row with the same object name would overwrite the first.
        Json::Value& object = output[row.objectName];
        object["ClassName"] = row.className;
        object["Attributes"] = row.attributes;
        column.append(row.objectName);
    }
    output["gridsOA"][0]["Name"] = "POMap";
    // A map is a list of columns and each column a list of object names, so this appends a single
    // column naming all rows in table order.
    output["gridsOA"][0]["Map"].append(column);
    return output;
}

// With the law's own format and units switched on, a gain of -12 reads as "-12.0dB" and not as a
// bare number.
const Kst::ControlLawStringFormat consoleFormat(6, Kst::StringFormat::StripZeros
                                                       | Kst::ControlLawStringFormat::UseLawFormat
                                                       | Kst::ControlLawStringFormat::ShowUnits);

// Holds the device in static members because a fresh fixture object is made for every test, while
// instantiating is done once per suite. The helpers find everything by name on that device.
class ClassTableTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Declared ahead of the instantiation whose lines are copied from it afterwards.
        KstTest::OutputLines lines;
        output = std::make_unique<Json::Value>(classesOutput());
        device = ResourceModel::instance().instantiate(BuildOutputDesign(*output));
        instantiationLines = lines.lines;
    }
    static void TearDownTestSuite()
    {
        // The device was given a pointer to the resource model's factory, so it is dropped with
        // the suite instead of living on into static destruction.
        device.reset();
        output.reset();
    }

    static OxaObject& object(const std::string& name) { return ResourceModel::object(*device, name); }
    // Resolves the name to an id and the id to the state variable. The name must exist on the
    // object, because the result is dereferenced at once.
    static Kst::SVBase& sv(const std::string& objectName, const std::string& svName)
    {
        const InternalAddress internal;
        OxaObject& owner = object(objectName);
        return *owner.getSv(owner.getSvId(OxaString(svName), internal, true), internal);
    }
    static std::string text(const std::string& objectName, const std::string& svName)
    {
        return sv(objectName, svName).getValueString(InternalAddress(), consoleFormat, false);
    }
    // Goes through the text reader of the state variable, so a value may carry its unit or be a
    // word, as in "1.5ms" or "On".
    static void set(const std::string& objectName, const std::string& svName, const std::string& value)
    {
        sv(objectName, svName).setValueString(OxaString(value), InternalAddress(), true);
    }
    // Indices count from zero, while names count from one: channel 3 is x = 2. For the mixer x is
    // the output and y the input.
    static double parameter(const std::string& objectName, const std::string& daName, const std::string& name,
                            Kst::ULong x = 0, Kst::ULong y = 0)
    {
        return da(objectName, daName).getParameterDoubleByName(OxaString(name), DAParameterIndex(x, y));
    }
    // Throws on an unknown name, so a misspelt one fails the test with a message instead of a null
    // dereference.
    static Kst::DeviceAbstraction& da(const std::string& objectName, const std::string& daName)
    {
        Kst::DeviceAbstraction* found = object(objectName).getDAByName(OxaString(daName));
        if (!found)
            throw std::runtime_error("no DA " + daName + " in " + objectName);
        return *found;
    }

    static std::unique_ptr<Json::Value> output;
    static std::unique_ptr<Kst::Device> device;
    // Kept from the set-up so that a test can require it to be empty; an assertion on it there
    // would not belong to a single test.
    static std::vector<std::string> instantiationLines;
};

std::unique_ptr<Json::Value> ClassTableTest::output;
std::unique_ptr<Kst::Device> ClassTableTest::device;
std::vector<std::string> ClassTableTest::instantiationLines;

// Runs over the whole table, so a new row is covered without further code. The last part needs the
// device as a whole, because it counts the wires of all objects together.
TEST_F(ClassTableTest, EveryClassInstantiatesQuietlyWithItsIdNamesAndPorts)
{
    EXPECT_EQ(instantiationLines, std::vector<std::string>());
    const InternalAddress internal;
    for (const ClassRow& row : classRows()) {
        SCOPED_TRACE(row.className);
        ASSERT_TRUE(ResourceModel::hasDefinition(row.className));
        OxaObject& created = object(row.objectName);
        EXPECT_EQ(created.getClassId(), row.classId);
        EXPECT_EQ(created.getClassName(), row.className);
        // An id of 0xFFFF means that the object has no state variable of that name.
        for (const std::string& name : CatalogueNames::svNames(row.className, row.attributes))
            EXPECT_NE(created.getSvId(OxaString(name), internal, true), 0xFFFF) << name;
        for (const auto& da : CatalogueNames::daParameters(row.className, row.attributes)) {
            Kst::DeviceAbstraction* found = created.getDAByName(OxaString(da.first));
            // Must be fatal, since the pointer is used on the next lines.
            ASSERT_NE(found, nullptr) << da.first;
            for (const std::string& parameter : da.second)
                EXPECT_NO_THROW(found->getParameterId(OxaString(parameter))) << parameter;
        }
        EXPECT_EQ(created.getInputPorts().size(), row.inputs);
        EXPECT_EQ(created.getOutputPorts().size(), row.outputs);
    }
    // The layouts join every port to its DA.
    std::map<Kst::WireEnd, Kst::WireEnd> wires;
    device->getNode().getVD(1, internal)->resolveWires(wires);
    // The table adds up to 43 inputs and 38 outputs, so 81 wires are expected. A port that its
    // layout leaves unjoined lowers the count.
    size_t ports = 0;
    for (const ClassRow& row : classRows())
        ports += row.inputs + row.outputs;
    EXPECT_EQ(wires.size(), ports);
}

TEST_F(ClassTableTest, AttributesGiveTheirValuesToTheDevices)
{
    // Slot numbers start at one and indices at zero: Slot1Source 8 is index 0 and Slot7Source 14
    // is index 6. Slot 2 is not given in the row and keeps its default of 1.
    EXPECT_EQ(parameter("InputRouter", "da_InputRouter", "p_Source", 0), 8.0);
    EXPECT_EQ(parameter("InputRouter", "da_InputRouter", "p_Source", 1), 1.0);
    EXPECT_EQ(parameter("InputRouter", "da_InputRouter", "p_Source", 6), 14.0);
    OxaObject& output1 = object("Output1");
    // The design travels as XML text, so the angle brackets in this name show that it is escaped
    // on the way in and restored on the way out.
    EXPECT_EQ(output1.getAttributeValue<OxaString>(output1.getAttributeId(OxaString("OutputName"))), "Left <High>");
    EXPECT_EQ(da("Inputs2", "da_Sinks").findParameter(da("Inputs2", "da_Sinks").getParameterId("o_sinks"))->getWidth(),
              16u);
    // The width comes from NumBands 10 and not from NumChans 3, which differ in this row so that a
    // mix-up is noticed.
    EXPECT_EQ(da("ViraRI", "da_AutoEq").findParameter(da("ViraRI", "da_AutoEq").getParameterId("p_Gain"))->getWidth(),
              10u);
    EXPECT_EQ(
        da("ViraRI", "da_AutoEq").findParameter(da("ViraRI", "da_AutoEq").getParameterId("p_RoomResponse"))->getWidth(),
        672u);
    EXPECT_FLOAT_EQ(da("DelayOut1", "da_Delay").getProperty("maxDelayTimeMs", Kst::OxaValue()).toDouble(), 500.0);
    // Channel 6 is the last one NumChans 6 creates, so finding it also shows that the channels run
    // to the end.
    EXPECT_EQ(parameter("OutputMeters", "Channel_6_da_Level", "p_LeakRate"), 1000.0);
    // 0.075 has no exact binary form, hence the float tolerance.
    EXPECT_FLOAT_EQ(parameter("OutputMeters", "Channel_6_da_Level", "p_HoldTime"), 0.075);
    EXPECT_EQ(parameter("FindChirpGain", "da_FindChirpGain", "p_ChirpGainStart"), -51.0);
}

TEST_F(ClassTableTest, StateVariablesDriveTheirDeviceAbstractionsPerChannel)
{
    set("DelayOut1", "Amount", "1.5ms");
    set("DelayOut1", "Delay", "On");
    // One state variable feeds all three channels of the delay, so each index has to show the same
    // value.
    for (Kst::ULong channel = 0; channel < 3; ++channel) {
        EXPECT_FLOAT_EQ(parameter("DelayOut1", "da_Delay", "p_Delay", channel), 1.5);
        EXPECT_EQ(parameter("DelayOut1", "da_Delay", "p_Enable", channel), 1.0);
    }
    // The amount stays within MaxDelay.
    set("DelayOut1", "Amount", "600ms");
    EXPECT_FLOAT_EQ(parameter("DelayOut1", "da_Delay", "p_Delay", 2), 500.0);

    set("OutputGains", "Channel_3_Gain", "-12");
    set("OutputGains", "Channel_2_Mute", "On");
    // Channel 3 is index 2. The neighbouring index is checked as well, to show that gain and mute
    // each reach their own channel and no other.
    EXPECT_EQ(parameter("OutputGains", "da_Gain", "p_Gain", 2), -12.0);
    EXPECT_EQ(parameter("OutputGains", "da_Gain", "p_Gain", 1), 0.0);
    EXPECT_EQ(parameter("OutputGains", "da_Gain", "p_Mute", 1), 1.0);
    EXPECT_EQ(parameter("OutputGains", "da_Gain", "p_Mute", 2), 0.0);

    set("AutoEQMixer", "Output_2_Input_3_Gain", "-6");
    set("AutoEQMixer", "Output_6_Input_5_Mute", "On");
    EXPECT_EQ(parameter("AutoEQMixer", "da_Mixer", "p_Gain", 1, 2), -6.0);
    // The same two indices swapped still hold the default of -120, which proves that the output
    // comes first and the input second.
    EXPECT_EQ(parameter("AutoEQMixer", "da_Mixer", "p_Gain", 2, 1), -120.0);
    EXPECT_EQ(parameter("AutoEQMixer", "da_Mixer", "p_Mute", 5, 4), 1.0);

    set("SubharmonicSynth1", "Subharmonics", "75");
    set("SubharmonicSynth1", "SubharmonicSynth", "1");
    for (Kst::ULong channel = 0; channel < 2; ++channel) {
        EXPECT_EQ(parameter("SubharmonicSynth1", "da_SubSynth", "p_Subharmonics", channel), 75.0);
        EXPECT_EQ(parameter("SubharmonicSynth1", "da_SubSynth", "p_Enable", channel), 1.0);
    }
}

// One round trip: the text sent, the text the object then shows, and the number read from it. For
// example "1.56ms" is shown as "1.56ms/1.76ft/0.54m" and reads as 1.56.
struct TextRow
{
    std::string objectName;
    std::string svName;
    std::string input;
    std::string shown;
    // Read from the shown text and not from the input, so rounding in the display would count.
    double number;
};

// What a client sends (its own texts, the settings writer's, the builder's) and
// what the object then shows: every shown text reads back to the number the
// client expects.
const std::vector<TextRow> textRows = {
    {"OutputGains", "Channel_1_Gain", "-12", "-12.0dB", -12.0},
    {"OutputGains", "Channel_1_Gain", "6.0dB", "6.0dB", 6.0},
    {"OutputGains", "Channel_1_Mute", "1", "On", 1.0},
    {"OutputGains", "Channel_1_Mute", "Off", "Off", 0.0},
    {"DelayOut1", "Delay", "0", "Off", 0.0},
    {"DelayOut1", "Amount", "1.56ms", "1.56ms/1.76ft/0.54m", 1.56},
    {"DelayOut1", "Amount", "0.0 ms", "0ms/0ft/0m", 0.0},
    {"SubharmonicSynth1", "Synthesis Level 24-36Hz", "75", "75%", 75.0},
    {"SubharmonicSynth1", "Subharmonics", "12.5%", "12.5%", 12.5},
    {"AutoEQMixer", "Output_1_Input_1_Gain", "-120", "-120.0dB", -120.0},
    {"AutoEQMixer", "Output_1_Input_1_Gain", "0", "0.0dB", 0.0},
    {"AutoEQMixer", "Output_1_Input_1_Mute", "On", "On", 1.0},
    {"OutputMeters", "Channel_1_Level", "-12", "-12.0dB", -12.0},
    {"LevelAssist", "adjustAmount", "-3.5", "-3.5dB", -3.5},
    {"SubharmonicSynth1", "Channel_2_InputMeter", "-30", "-30.0dB", -30.0},
};

// Inherits the set-up of the base fixture but forms a suite of its own, so it works on a newly
// instantiated device. Rows may name the same state variable, as each one sets its value before
// reading it.
class LawTextTest : public ClassTableTest, public testing::WithParamInterface<TextRow>
{};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const TextRow& row, std::ostream* out)
{
    *out << row.objectName << " " << row.svName << " \"" << row.input << "\"";
}

TEST_P(LawTextTest, ShownTextIsOneTheClientParses)
{
    const TextRow& row = GetParam();
    set(row.objectName, row.svName, row.input);
    const std::string shown = text(row.objectName, row.svName);
    EXPECT_EQ(shown, row.shown);
    // The object name is passed along because a delay text is read by a different rule from the
    // others.
    EXPECT_DOUBLE_EQ(displayNumber(row.objectName, shown), row.number);
}

INSTANTIATE_TEST_SUITE_P(ClassTableTest, LawTextTest, testing::ValuesIn(textRows));

} // namespace

/*
 * Checks how speaker tuning XML is read into records and how cabinets and tuning summaries are
 * written back. Small texts go through readElement into a record's readXml, which throws on a bad
 * number, while fromXml answers with a bool. Tables of cases cover the forms of numbers and
 * polarity, and one data file covers the whole nesting of tuning, cabinets, inputs and filters.
 * Written text is compared exactly or by writing, reading and writing again. A rule that returns
 * in several tests is that values read before an error stay in the record.
 */
#include "TuningTestSupport.h"

#include "parsers/XmlDocument.h"
#include "parsers/XmlException.h"
#include "tuning/CabinetInfo.h"
#include "tuning/SpeakerTuning.h"
#include "tuning/SpeakerTuningInfo.h"
#include "tuning/TuningXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the first element of text into a record with its readXml.
template <typename Record>
void readElement(Record& record, const std::string& text)
{
    // Record needs a readXml that takes an element. Nothing is caught or cleared here, so a test
    // sees both the exception and what was stored before it.
    const Kst::XmlDocument document = TuningXml::parse(text);
    record.readXml(TuningXml::firstElement(document));
}

TEST(SpeakerTuningXml, FrequencyForms)
{
    // Frequencies are kept in Hz: '1.90 kHz' becomes 1.9 x 1000 = 1900, while Hz or no unit leaves
    // the number as it is. A leading space, a missing space before the unit, an exponent and a
    // minus sign are all accepted.
    const struct
    {
        const char* text;
        float hz;
    } cases[] = {{"1.90 kHz", 1900}, {"90.0 Hz", 90},  {"2310 Hz", 2310}, {"1.25 kHz", 1250},
                 {" 40", 40},        {"2e3 Hz", 2000}, {"1kHz", 1000},    {"-3.5", -3.5f}};
    for (const auto& c : cases) {
        BandpassFilter filter;
        readElement(filter, std::string("<HighPassFilter Frequency='") + c.text + "'/>");
        EXPECT_FLOAT_EQ(c.hz, filter.frequency) << c.text;
        // No attribute says so: the presence of the element is what enables the filter.
        EXPECT_TRUE(filter.enabled);
    }
}

// Delays are kept in milliseconds, so 340 us becomes 340 / 1000 = 0.34. Delay and PreDelay set the
// same field, and the later element wins: 2 ms followed by 3 ms ends as 3, and the gain follows
// the same rule.
TEST(SpeakerTuningXml, TimeAndNumberForms)
{
    const struct
    {
        const char* element;
        // A pointer to member names the field that the case fills, so one loop can check delays
        // and gains.
        float CabinetInput::*field;
        float value;
    } cases[] = {
        {"<Delay Time='340 us'/>", &CabinetInput::delay, 0.34f},
        {"<Delay Time='1.100 ms'/>", &CabinetInput::delay, 1.1f},
        {"<Delay Time='1 ms'/>", &CabinetInput::delay, 1},
        {"<PreDelay Time='250 us'/>", &CabinetInput::delay, 0.25f},
        {"<Gain Level='-4.0 dB'/>", &CabinetInput::gainLevel, -4},
        {"<Gain Level='-6 dB'/><Gain Level='2.5 dB'/>", &CabinetInput::gainLevel, 2.5f},
        {"<Delay Time='2 ms'/><PreDelay Time='3 ms'/>", &CabinetInput::delay, 3},
    };
    for (const auto& c : cases) {
        CabinetInput input;
        readElement(input, std::string("<Input>") + c.element + "</Input>");
        EXPECT_FLOAT_EQ(c.value, input.*c.field) << c.element;
    }
}

TEST(SpeakerTuningXml, InputAttributesIgnoreUnits)
{
    // The unit after these numbers is dropped without any scaling, unlike kHz and us in the tests
    // above.
    for (const char* impedance : {"8 Ohms", "8"}) {
        CabinetInput input;
        readElement(input, std::string("<Input Impedance='") + impedance + "' Sensitivity='95 dB'/>");
        EXPECT_FLOAT_EQ(8, input.impedance) << impedance;
        EXPECT_FLOAT_EQ(95, input.sensitivity);
    }
    InputFilter filter;
    readElement(filter, "<Filter Slope='9.0 dB/Oct'/>");
    EXPECT_FLOAT_EQ(9, filter.slope);
}

// Normal is the starting value and also the result of an element without Invert. 'True' inverts
// but 'true' does not, and a later element overrides an earlier one, so True followed by False
// ends as Normal.
TEST(SpeakerTuningXml, Polarity)
{
    const struct
    {
        const char* children;
        const char* polarity;
    } cases[] = {{"", "Normal"},
                 {"<Polarity/>", "Normal"},
                 {"<Polarity Invert='true'/>", "Normal"},
                 {"<Polarity Invert='True'/>", "Inverted"},
                 {"<Polarity Invert='True'/><Polarity Invert='False'/>", "Normal"}};
    for (const auto& c : cases) {
        CabinetInput input;
        readElement(input, std::string("<Input>") + c.children + "</Input>");
        EXPECT_EQ(c.polarity, input.polarity) << c.children;
    }
}

TEST(SpeakerTuningXml, PartialFilterKeepsDefaults)
{
    CabinetInput input;
    readElement(input, "<Input><Filter Type='Bell' Frequency='1 kHz' Gain='3 dB'/></Input>");
    ASSERT_EQ(1u, input.filters.size());
    const InputFilter& filter = input.filters[0];
    EXPECT_TRUE(filter.enabled);
    EXPECT_EQ("Bell", filter.type);
    EXPECT_FLOAT_EQ(1000, filter.frequency);
    EXPECT_FLOAT_EQ(3, filter.gain);
    // Attributes that are not given stay at 0, which a float holds exactly, so plain equality will
    // do.
    EXPECT_EQ(0.0f, filter.q);
    EXPECT_EQ(0.0f, filter.slope);
    // The text has no high pass element, so this filter stays disabled although the input has
    // another filter.
    EXPECT_FALSE(input.highPass.enabled);
    EXPECT_EQ(0.0f, input.highPass.frequency);
}

// The second filter is already in the list when Q='x' throws, and the third is never reached,
// hence two filters. The input's own attributes were stored before its children.
TEST(SpeakerTuningXml, BadNumberStopsTheReaderKeepingWhatWasRead)
{
    CabinetInput input;
    EXPECT_THROW(readElement(input, "<Input Type='High Frequency' Impedance='8'><Filter Gain='1'/>"
                                    "<Filter Q='x'/><Filter Gain='2'/></Input>"),
                 Kst::XmlException);
    EXPECT_EQ("High Frequency", input.type);
    EXPECT_EQ(2u, input.filters.size());
}

TEST(SpeakerTuningXml, FullTuningFile)
{
    SpeakerTuning tuning;
    const Kst::XmlDocument document = TuningXml::parse(TuningTest::readFile(TuningTest::dataPath("FullTuning.xml")));
    tuning.readXml(TuningXml::firstElement(document));

    EXPECT_EQ("1.0", tuning.version);
    EXPECT_EQ("Arc 12 with Sub", tuning.name);
    EXPECT_EQ("ARC12S", tuning.codeName);
    EXPECT_EQ("Brixhall", tuning.brand);
    EXPECT_EQ("Arc", tuning.series);
    EXPECT_EQ("System", tuning.className);
    EXPECT_EQ("SonabrickZq8", tuning.targetProduct);
    EXPECT_EQ("SonabrickNd+", tuning.sourceProduct);
    // The count is a value of its own beside the list of cabinets, so both are checked.
    EXPECT_EQ(2u, tuning.cabinetCount);
    EXPECT_TRUE(tuning.locked);
    // From here down each size is asserted before its elements are used, as a missing one would be
    // read past the end.
    ASSERT_EQ(2u, tuning.cabinets.size());

    const Cabinet& main = tuning.cabinets[0];
    EXPECT_EQ("2Way", main.type);
    EXPECT_EQ("A12", main.model);
    EXPECT_EQ("Long Throw", main.usage);
    EXPECT_EQ(2u, main.inputCount);
    EXPECT_EQ(3u, main.driverCount);
    EXPECT_FALSE(main.locked) << "Locked='true' in lower case";
    EXPECT_EQ("SonabrickNd+", main.sourceProduct);
    EXPECT_EQ("SonabrickZq8", main.targetProduct);
    ASSERT_EQ(2u, main.inputs.size());

    const CabinetInput& high = main.inputs[0];
    EXPECT_EQ("High Frequency", high.type);
    EXPECT_FLOAT_EQ(8, high.impedance);
    EXPECT_FLOAT_EQ(108, high.sensitivity);
    EXPECT_TRUE(high.highPass.enabled);
    EXPECT_FLOAT_EQ(1900, high.highPass.frequency);
    EXPECT_EQ("LR 24", high.highPass.shape);
    EXPECT_FALSE(high.lowPass.enabled);
    ASSERT_EQ(2u, high.filters.size());
    EXPECT_EQ("Bell", high.filters[0].type);
    EXPECT_FLOAT_EQ(2310, high.filters[0].frequency);
    EXPECT_FLOAT_EQ(-4, high.filters[0].gain);
    EXPECT_FLOAT_EQ(2.5f, high.filters[0].q);
    EXPECT_EQ("Sym", high.filters[0].shape);
    EXPECT_FLOAT_EQ(9, high.filters[0].slope);
    EXPECT_EQ("High Shelf", high.filters[1].type);
    EXPECT_FLOAT_EQ(1250, high.filters[1].frequency);
    EXPECT_FLOAT_EQ(-4, high.gainLevel);
    // In milliseconds.
    EXPECT_FLOAT_EQ(0.34f, high.delay);
    EXPECT_EQ("Inverted", high.polarity);

    const CabinetInput& low = main.inputs[1];
    EXPECT_FLOAT_EQ(90, low.highPass.frequency);
    EXPECT_EQ("BW 18", low.highPass.shape);
    EXPECT_FLOAT_EQ(1900, low.lowPass.frequency);
    EXPECT_FLOAT_EQ(1, low.delay) << "the later PreDelay sets the one delay";
    EXPECT_EQ("Normal", low.polarity);

    const Cabinet& sub = tuning.cabinets[1];
    EXPECT_EQ("Subwoofer", sub.type);
    EXPECT_EQ("General", sub.usage);
    ASSERT_EQ(1u, sub.inputs.size());
    EXPECT_EQ("LR 48", sub.inputs[0].lowPass.shape);

    // A second read appends its cabinets to those already there.
    tuning.readXml(TuningXml::firstElement(document));
    // 2 + 2 = 4. Whoever wants the cabinets of one document alone needs a fresh object.
    EXPECT_EQ(4u, tuning.cabinets.size());
}

TEST(SpeakerTuningXml, SummaryOfTheFullTuningFile)
{
    SpeakerTuningInfo info;
    // The path is not part of the XML, so reading must leave it alone.
    info.filePath = "kept";
    ASSERT_TRUE(info.fromXml(TuningTest::readFile(TuningTest::dataPath("FullTuning.xml"))));
    EXPECT_EQ("kept", info.filePath);
    EXPECT_EQ("Brixhall", info.brand);
    EXPECT_EQ("SonabrickNd+", info.sourceProduct);
    ASSERT_EQ(2u, info.cabinets.size());
    EXPECT_EQ("A12", info.cabinets[0].model);
    EXPECT_EQ("Subwoofer", info.cabinets[1].type);

    std::string text;
    info.toXml(text);
    // Only the tuning's own element is written: the two cabinets and the source product were read,
    // but do not appear.
    EXPECT_EQ("<SpeakerTuning Version='1.0' Name='Arc 12 with Sub' CodeName='ARC12S' Brand='Brixhall' Series='Arc' "
              "CabinetCount='2' Locked='True'/>",
              text);
    // Unset texts and a count of 0 are left out, while the flag is written even when false.
    SpeakerTuningInfo empty;
    empty.toXml(text);
    EXPECT_EQ("<SpeakerTuning Locked='False'/>", text);
}

// Starting point of the two tests below. Usage and driver count stay unset, so the expected text
// has neither attribute.
CabinetInfo customPassive()
{
    CabinetInfo info;
    info.brand = "Custom";
    info.series = "Custom";
    info.model = "Custom";
    info.type = "Passive";
    info.inputCount = 1;
    return info;
}

TEST(SpeakerTuningXml, CustomPassiveCabinetText)
{
    std::string text;
    customPassive().toXml(text);
    // The spaces around the first equals sign belong to the expected text; XML allows them, and
    // the text is read back below.
    EXPECT_EQ("<Cabinet Version = '1' Brand='Custom' Series='Custom' Model='Custom' Type='Passive' InputCount='1' "
              "Powered='False' Locked='False'/>",
              text);

    CabinetInfo back;
    ASSERT_TRUE(back.fromXml(text));
    EXPECT_EQ("General", back.usage);
    EXPECT_EQ("Passive", back.type);
    EXPECT_EQ("Custom", back.model);
    EXPECT_EQ(1u, back.inputCount);
    // The text has no Usage, so reading filled in General. Clearing it restores the state from
    // which the first text was written.
    back.usage.clear();
    std::string again;
    back.toXml(again);
    EXPECT_EQ(text, again);
}

TEST(SpeakerTuningXml, CabinetTextRoundTrip)
{
    CabinetInfo info = customPassive();
    // An apostrophe, an ampersand and a < may not stand bare in a single-quoted attribute, so this
    // brand survives only if it is escaped and restored.
    info.brand = "Quo'rra & <Sons>";
    info.usage = "Near Field Monitor";
    info.driverCount = 3;
    info.powered = true;
    info.locked = true;
    std::string text;
    info.toXml(text);
    CabinetInfo back;
    ASSERT_TRUE(back.fromXml(text)) << text;
    std::string again;
    back.toXml(again);
    // Comparing the two texts also covers written fields that have no check of their own below.
    EXPECT_EQ(text, again);
    EXPECT_EQ(info.brand, back.brand);
    EXPECT_EQ(3u, back.driverCount);
    EXPECT_TRUE(back.powered);
    EXPECT_TRUE(back.locked);
}

TEST(SpeakerTuningXml, FullCabinetTextLeavesOutLocked)
{
    Cabinet cabinet;
    cabinet.brand = "Brixhall";
    cabinet.type = "Subwoofer";
    cabinet.driverCount = 2;
    // Set to true so that its absence from the text is no accident: CabinetInfo writes Locked,
    // Cabinet does not. The unset series, model and input count are missing as well.
    cabinet.locked = true;
    std::string text;
    cabinet.toXml(text);
    EXPECT_EQ("<Cabinet Version = '1' Brand='Brixhall' Type='Subwoofer' DriverCount='2' Powered='False'/>", text);
}

// An empty Usage is not the same as a missing one: the empty text is kept, and General is filled
// in only where the attribute is absent.
TEST(SpeakerTuningXml, CabinetFromTextUsage)
{
    CabinetInfo withEmpty;
    ASSERT_TRUE(withEmpty.fromXml("<Cabinet Usage=''/>"));
    EXPECT_EQ("", withEmpty.usage);
    CabinetInfo without;
    ASSERT_TRUE(without.fromXml("<Cabinet Model='M'/>"));
    EXPECT_EQ("General", without.usage);
}

// InputCount='abc' ends the reading. The fields before it in the text are stored, DriverCount='4'
// and Locked='True' after it are not, and the error comes out as false instead of an exception.
TEST(SpeakerTuningXml, CabinetFromTextWithBadCountKeepsEarlierFields)
{
    CabinetInfo info;
    EXPECT_FALSE(info.fromXml("<Cabinet Type='2Way' Brand='B' Series='S' Model='M' Powered='True' Usage='Long Throw' "
                              "InputCount='abc' DriverCount='4' Locked='True'/>"));
    EXPECT_EQ("2Way", info.type);
    EXPECT_EQ("B", info.brand);
    EXPECT_EQ("S", info.series);
    EXPECT_EQ("M", info.model);
    EXPECT_TRUE(info.powered);
    EXPECT_EQ("Long Throw", info.usage);
    EXPECT_EQ(0u, info.driverCount);
    EXPECT_FALSE(info.locked);
}

// true means that an element was found, not that it was a Cabinet: another root changes nothing. A
// comment ahead of the root is passed over, but a comment alone has no element and fails. In the
// last case the inner apostrophe ends the value early, which breaks the tag.
TEST(SpeakerTuningXml, CabinetFromOtherTexts)
{
    const struct
    {
        const char* text;
        bool result;
    } cases[] = {
        {"<SpeakerTuning Brand='X'/>", true}, {"<!-- c --><Other/>", true},  {"", false},
        {"<!-- only a comment -->", false},   {"<Cabinet Brand='x'", false}, {"<Cabinet Brand='a'b'/>", false}};
    for (const auto& c : cases) {
        CabinetInfo info;
        info.brand = "unchanged";
        EXPECT_EQ(c.result, info.fromXml(c.text)) << c.text;
        // Holds for the broken texts too, although they name a brand: no field is set from text
        // that does not parse.
        EXPECT_EQ("unchanged", info.brand) << c.text;
    }
}

// The same object goes through all the calls. The wrong root and the empty text leave it as it
// was, while the bad CabinetCount fails only after Brand has been stored.
TEST(SpeakerTuningXml, TuningSummaryFromOtherTexts)
{
    SpeakerTuningInfo info;
    EXPECT_TRUE(info.fromXml("<Cabinet Brand='X'/>"));
    EXPECT_TRUE(info.brand.empty());
    EXPECT_FALSE(info.fromXml(""));
    EXPECT_FALSE(info.fromXml("<SpeakerTuning Brand='B' CabinetCount='x'/>"));
    EXPECT_EQ("B", info.brand);
}

} // namespace

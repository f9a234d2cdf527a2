/*
 * Checks how amplifier records are read from XML and written back as text. The reading tests pass
 * a string through readData, which hands the first element to AmplifierData::readXml, while the
 * summary tests call AmplifierInfo and look at its bool result. The writing tests compare the
 * exact text, so attribute order, quoting and left-out attributes are all fixed by them. Two tests
 * close the circle by reading written text back and comparing the fields.
 */
#include "TuningTestSupport.h"

#include "parsers/XmlDocument.h"
#include "tuning/AmplifierData.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/TuningXml.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace {

// data is not reset first, so a test can read a second text into the same object. An exception
// from parsing or reading passes straight to the test.
void readData(AmplifierData& data, const std::string& text)
{
    const Kst::XmlDocument document = TuningXml::parse(text);
    data.readXml(TuningXml::firstElement(document));
}

TEST(AmplifierDataXml, FullDataFile)
{
    AmplifierData data;
    readData(data, TuningTest::readFile(TuningTest::dataPath("AmplifierData.xml")));
    EXPECT_EQ("1.0", data.version);
    EXPECT_EQ("Forge 900", data.name);
    EXPECT_EQ("F900", data.codeName);
    EXPECT_EQ("Pelloq", data.brand);
    EXPECT_EQ("Forge", data.series);
    EXPECT_EQ("F900", data.model);
    EXPECT_EQ("SonabrickZq8", data.targetProduct);
    EXPECT_EQ("Bench", data.sourceProduct);
    EXPECT_FALSE(data.poweredSpeaker) << "PoweredSpeaker='true' in lower case";
    EXPECT_TRUE(data.dsp);
    // Asserted, not just expected: the indexing below would run past the vector if an entry were
    // missing.
    ASSERT_EQ(2u, data.specifications.size());

    const AmpSpecs& first = data.specifications[0];
    EXPECT_EQ(101u, first.selections);
    EXPECT_EQ("70", first.suggestedSelection);
    EXPECT_EQ("1.4 Volts", first.sensitivity);
    EXPECT_EQ("20 dBu", first.maxAnalogInput);
    EXPECT_TRUE(first.bridge8Ohms);
    EXPECT_FALSE(first.bridge4Ohms);
    ASSERT_EQ(3u, first.data.size());
    EXPECT_FLOAT_EQ(20, first.data[0].maxInput);
    // 6.2 has no exact float form, so gains and inputs are compared with googletest's small
    // tolerance.
    EXPECT_FLOAT_EQ(6.2f, first.data[0].gain);
    EXPECT_EQ("57", first.data[1].selection);
    EXPECT_FLOAT_EQ(21.8f, first.data[1].gain);

    const AmpSpecs& second = data.specifications[1];
    EXPECT_EQ("", second.sensitivity);
    // The bridge flags are the other way round from the first entry, so a value carried over from
    // one specification to the next would show here.
    EXPECT_FALSE(second.bridge8Ohms);
    EXPECT_TRUE(second.bridge4Ohms);
    ASSERT_EQ(2u, second.data.size());
    EXPECT_EQ("0", second.data[0].selection);
    // A selection is text, so a word serves as well as a number.
    EXPECT_EQ("High", second.data[1].selection);
}

// Reading twice into one object: a missing string attribute keeps its old value, a missing flag
// turns false, and the old specifications are dropped, so the count is 1 and not 2 + 1 = 3.
TEST(AmplifierDataXml, SecondDocumentReplacesSpecificationsKeepsMissingHeader)
{
    AmplifierData data;
    readData(data, TuningTest::readFile(TuningTest::dataPath("AmplifierData.xml")));
    readData(data, "<AmplifierData Brand='Other'><Specification Sensitivity='26 dB'/></AmplifierData>");
    EXPECT_EQ("Other", data.brand);
    EXPECT_EQ("Forge", data.series);
    EXPECT_FALSE(data.dsp) << "a missing flag reads as false";
    ASSERT_EQ(1u, data.specifications.size());
    EXPECT_EQ("26 dB", data.specifications[0].sensitivity);
}

// The object is filled while reading and nothing is rolled back. The second Data is already in the
// list with its Selection when MaxInput='loud' throws, hence two entries, the last with selection
// "2".
TEST(AmplifierDataXml, BadNumberKeepsWhatWasRead)
{
    AmplifierData data;
    EXPECT_ANY_THROW(readData(data, "<AmplifierData Brand='B'><Specification><Data Selection='1' Gain='2'/>"
                                    "<Data Selection='2' MaxInput='loud'/></Specification></AmplifierData>"));
    EXPECT_EQ("B", data.brand);
    ASSERT_EQ(1u, data.specifications.size());
    ASSERT_EQ(2u, data.specifications[0].data.size());
    EXPECT_EQ("2", data.specifications[0].data[1].selection);
}

TEST(AmplifierDataXml, SummaryFromDataAndInfoTexts)
{
    const std::string dataText = TuningTest::readFile(TuningTest::dataPath("AmplifierData.xml"));
    AmplifierInfo info;
    ASSERT_TRUE(info.fromAmplifierDataXml(dataText));
    EXPECT_EQ("Pelloq", info.brand);
    EXPECT_EQ("Forge", info.series);
    EXPECT_EQ("F900", info.model);
    EXPECT_EQ("1.0", info.version);
    EXPECT_EQ("SonabrickZq8", info.targetProduct);
    EXPECT_TRUE(info.dsp);
    EXPECT_FALSE(info.poweredSpeaker);

    // Each reader accepts the other's root element with a true result but takes nothing from it,
    // so true means that the text could be parsed, not that it held the expected element. Empty or
    // unclosed text gives false.
    AmplifierInfo untouched;
    EXPECT_TRUE(untouched.fromXml(dataText));
    EXPECT_TRUE(untouched.brand.empty());
    EXPECT_TRUE(untouched.fromAmplifierDataXml("<AmplifierInfo Brand='X'/>"));
    EXPECT_TRUE(untouched.brand.empty());
    EXPECT_FALSE(untouched.fromXml(""));
    EXPECT_FALSE(untouched.fromXml("<AmplifierInfo Brand='X'"));
}

TEST(AmplifierDataXml, InfoTextRoundTrip)
{
    AmplifierInfo info;
    info.brand = "Custom";
    info.series = "Custom";
    info.model = "Custom";
    info.targetProduct = "SonabrickZq8";
    info.version = "1.0";
    std::string text;
    info.toXml(text);
    EXPECT_EQ("<AmplifierInfo Brand='Custom' Series='Custom' Model='Custom' PoweredSpeaker='False' DSP='False' "
              "TargetProduct='SonabrickZq8' Version='1.0'/>",
              text);

    // An apostrophe would end the single-quoted value and a bare ampersand is not well-formed XML,
    // so both must be escaped in writing and restored in reading.
    info.brand = "O'Neil & Co";
    info.series.clear();
    info.poweredSpeaker = true;
    info.dsp = true;
    info.toXml(text);
    AmplifierInfo back;
    ASSERT_TRUE(back.fromXml(text)) << text;
    EXPECT_EQ(info.brand, back.brand);
    EXPECT_EQ("", back.series);
    EXPECT_EQ("Custom", back.model);
    EXPECT_TRUE(back.poweredSpeaker);
    EXPECT_TRUE(back.dsp);
    EXPECT_EQ("SonabrickZq8", back.targetProduct);
    EXPECT_EQ("1.0", back.version);
}

TEST(AmplifierDataXml, ElementTexts)
{
    AmpData data;
    data.gain = 21.8f;
    data.maxInput = 20;
    data.selection = "57";
    std::string text;
    data.toXml(text);
    EXPECT_EQ("<Data Gain='21.8' MaxInput='20' Selection='57'/>", text);

    // Numbers get six significant digits: 123456.7 rounds to 123457, 1234567 needs seven and
    // changes to 1.23457e+06, and 0.00001 is small enough for the exponent form.
    const struct
    {
        float value;
        const char* text;
    } numbers[] = {{-3.25f, "-3.25"}, {123456.7f, "123457"}, {1234567, "1.23457e+06"}, {0.00001f, "1e-05"}, {0, "0"}};
    for (const auto& n : numbers) {
        data.gain = n.value;
        // text still holds the previous element; the comparison works because toXml replaces the
        // content instead of appending.
        data.toXml(text);
        EXPECT_EQ(std::string("<Data Gain='") + n.text + "' MaxInput='20' Selection='57'/>", text);
    }

    AmpSpecs specs;
    specs.selections = 101;
    specs.sensitivity = "1.4 Volts";
    specs.bridge4Ohms = true;
    // This level must not appear below: toXml writes the element's own attributes and closes the
    // tag, leaving children to the caller.
    specs.data.emplace_back();
    specs.toXml(text);
    EXPECT_EQ("<Specification Selections='101' SuggestedSelection='' Sensitivity='1.4 Volts' MaxAnalogInput='' "
              "Bridge8Ohms='False' Bridge4Ohms='True'/>",
              text);

    // The unset name, code name and series are left out of this element, whereas Specification
    // above writes its unset texts as ''. Flags are written even when false.
    AmplifierData amp;
    amp.version = "1.0";
    amp.brand = "Ormun";
    amp.model = "K4";
    amp.poweredSpeaker = true;
    amp.sourceProduct = "Bench";
    amp.targetProduct = "SonabrickZq8";
    amp.toXml(text);
    EXPECT_EQ("<AmplifierData Version='1.0' Brand='Ormun' Model='K4' PoweredSpeaker='True' DSP='False' "
              "SourceProduct='Bench' TargetProduct='SonabrickZq8'/>",
              text);
}

// A written element as the opening tag of one with children.
std::string opened(std::string element)
{
    // Turns "<A/>" into "<A>"; the caller adds the end tag. The text must have at least two
    // characters, as a shorter one makes the position wrap round and replace throw.
    element.replace(element.size() - 2, 2, ">");
    return element;
}

// Since each toXml covers one element, the test nests the texts itself: the amplifier, its
// specifications and their levels. Data has no children and goes in as written.
TEST(AmplifierDataXml, WrittenElementsReadBackEqual)
{
    AmplifierData original;
    readData(original, TuningTest::readFile(TuningTest::dataPath("AmplifierData.xml")));
    // The file gives false, which a missing flag would give as well; true shows that the attribute
    // really makes the trip.
    original.poweredSpeaker = true;

    std::string document, text;
    original.toXml(text);
    document = opened(text);
    for (const AmpSpecs& specs : original.specifications) {
        specs.toXml(text);
        document += opened(text);
        for (const AmpData& level : specs.data) {
            level.toXml(text);
            document += text;
        }
        document += "</Specification>";
    }
    document += "</AmplifierData>";

    AmplifierData back;
    readData(back, document);
    EXPECT_EQ(original.version, back.version);
    EXPECT_EQ(original.name, back.name);
    EXPECT_EQ(original.codeName, back.codeName);
    EXPECT_EQ(original.brand, back.brand);
    EXPECT_EQ(original.series, back.series);
    EXPECT_EQ(original.model, back.model);
    EXPECT_EQ(original.poweredSpeaker, back.poweredSpeaker);
    EXPECT_EQ(original.dsp, back.dsp);
    EXPECT_EQ(original.sourceProduct, back.sourceProduct);
    EXPECT_EQ(original.targetProduct, back.targetProduct);
    ASSERT_EQ(original.specifications.size(), back.specifications.size()) << document;
    for (std::size_t s = 0; s < original.specifications.size(); ++s) {
        const AmpSpecs& want = original.specifications[s];
        const AmpSpecs& got = back.specifications[s];
        EXPECT_EQ(want.selections, got.selections);
        EXPECT_EQ(want.suggestedSelection, got.suggestedSelection);
        EXPECT_EQ(want.sensitivity, got.sensitivity);
        EXPECT_EQ(want.maxAnalogInput, got.maxAnalogInput);
        EXPECT_EQ(want.bridge8Ohms, got.bridge8Ohms);
        EXPECT_EQ(want.bridge4Ohms, got.bridge4Ohms);
        ASSERT_EQ(want.data.size(), got.data.size());
        for (std::size_t d = 0; d < want.data.size(); ++d) {
            EXPECT_EQ(want.data[d].selection, got.data[d].selection);
            EXPECT_FLOAT_EQ(want.data[d].maxInput, got.data[d].maxInput);
            EXPECT_FLOAT_EQ(want.data[d].gain, got.data[d].gain);
        }
    }
}

// A decimal comma in the global locale must not reach the texts.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // One char of value 3 means groups of three digits, so this locale would print 1234.5 as
    // 1.234,5 and spoil the expected text.
    std::string do_grouping() const override { return "\3"; }
};

TEST(AmplifierDataXml, NumbersIgnoreTheGlobalLocale)
{
    // The new locale owns the facet and deletes it. The former global locale is kept to be put
    // back.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    AmplifierData amp;
    readData(amp, "<AmplifierData><Specification Selections='1234'><Data Gain='21.8' MaxInput='1234.5'/>"
                  "</Specification></AmplifierData>");
    std::string text;
    amp.specifications[0].data[0].toXml(text);
    // Put back only after both reading and writing have run under the comma locale, and before the
    // checks, so a failed one does not leave it set.
    std::locale::global(before);
    EXPECT_EQ(1234u, amp.specifications[0].selections);
    // The level was read without a Selection, which leaves it at "0".
    EXPECT_EQ("<Data Gain='21.8' MaxInput='1234.5' Selection='0'/>", text);
}

} // namespace

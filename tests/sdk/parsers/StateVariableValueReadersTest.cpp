#include "parsers/StateVariableValueReaders.h"

#include "PODefinitionTestSupport.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/XmlDocument.h"
#include "values/OxaBlock.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Kst;

XmlElement instanceOf(std::optional<XmlDocument>& document, const std::string& children)
{
    document.emplace(XmlDocument::parse("<ProcessingObjectInstance>\n" + children + "\n</ProcessingObjectInstance>"));
    return document->firstChild("ProcessingObjectInstance");
}

// The document is gone when this returns, so what the tests look at afterwards is held by the
// settings alone.
void read(const std::string& children, OxaObjectSettings& settings)
{
    std::optional<XmlDocument> document;
    readStateVariableValues(instanceOf(document, children), settings);
}

// A missing name fails the test without stopping it, and the caller then gets a
// default-constructed value.
OxaValue byName(const OxaObjectSettings& settings, const std::string& name)
{
    OxaValue value;
    EXPECT_TRUE(settings.getSvValue(OxaString(name), value)) << name;
    return value;
}

TEST(StateVariableValueReadersTest, EveryTypedWordInLongAndShortForm)
{
    struct Case
    {
        const char* type;
        const char* text;
        OxaType expected;
        double number; // the value as a number, where it is one
    };
    // The two byte types wrap instead of failing: 200 becomes 200 - 256 = -56 as a Byte and 300
    // becomes 300 - 256 = 44 as a UByte. The 0 given for String and Block is not compared, since
    // those two are checked by text and by size.
    const std::vector<Case> cases = {
        {"Byte", "200", OxaType::Byte, -56},       {"UByte", "300", OxaType::UByte, 44},
        {"Word", "-2", OxaType::Word, -2},         {"UWord", "65535", OxaType::UWord, 65535},
        {"Long", "-70000", OxaType::Long, -70000}, {"ULong", "4000000000", OxaType::ULong, 4000000000.0},
        {"Long64", "-5", OxaType::Long64, -5},     {"ULong64", "7", OxaType::ULong64, 7},
        {"Float32", "1.5", OxaType::Float32, 1.5}, {"Float64", "-2.25", OxaType::Float64, -2.25},
        {"String", "20dB", OxaType::String, 0},    {"Block", "1 2 3", OxaType::Block, 0},
        {"Units", "-3.5", OxaType::Units, -3.5},   {"Percent", "50", OxaType::Percent, 50},
    };
    for (const Case& c : cases) {
        // Naming the type std::string turns the literals into strings, which the concatenation
        // with the plain character pointer c.type needs.
        for (const std::string suffix : {"StateVariableValue", "SVV"}) {
            const std::string word = c.type + suffix;
            OxaObjectSettings settings;
            read("<" + word + " Name=\"S\">" + c.text + "</" + word + ">", settings);
            const OxaValue value = byName(settings, "S");
            EXPECT_EQ(value.getType(), c.expected) << word;
            // The value's text holds its source location, not the characters that were read.
            EXPECT_EQ(value.getText(), "@ LINE : 2") << word;
            if (c.expected == OxaType::String)
                EXPECT_EQ(value.getValue<OxaString>(), c.text);
            else if (c.expected == OxaType::Block)
                EXPECT_EQ(value.getValue<OxaBlock>().size(), 3u);
            else
                EXPECT_DOUBLE_EQ(value.toDouble(), c.number) << word;
        }
    }
}

TEST(StateVariableValueReadersTest, TypedErrorsCarryTheLineAndStoreNothing)
{
    struct Case
    {
        const char* element;
        const char* start; // expected start of the message
    };
    // An empty start matches any message, so those cases check only the line and the unchanged
    // settings. They cover a typed value given as an attribute instead of text, and an element
    // with neither ID nor Name. Unlike the byte types, Word refuses a number out of its range.
    const std::vector<Case> cases = {
        {"<WordSVV Name=\"S\">40000</WordSVV>", "Could not convert \"40000\""},
        {"<PercentSVV Name=\"S\" Value=\"50\"/>", ""},
        {"<UWordSVV>1</UWordSVV>", ""},
        {"<UWordSVV ID=\"x\">1</UWordSVV>", "Could not convert \"x\""},
    };
    for (const Case& c : cases) {
        OxaObjectSettings settings;
        try {
            read(std::string("<SvValue Name=\"Kept\">1</SvValue>\n") + c.element, settings);
            ADD_FAILURE() << c.element;
        } catch (const KstException& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(message.rfind(c.start, 0), 0u) << message;
            // The expected ending is 11 characters long, counting the newline.
            EXPECT_EQ(message.substr(message.size() - 11), "\n@ LINE : 3") << message;
        }
        EXPECT_EQ(settings.getSvValues().size(), 1u) << c.element;
    }
    // A Byte text that is no number reads as 0.
    OxaObjectSettings settings;
    read("<ByteSVV Name=\"S\">abc</ByteSVV>", settings);
    EXPECT_EQ(byName(settings, "S").getValue<signed char>(), 0);
}

TEST(StateVariableValueReadersTest, UntypedValuesAndAddressing)
{
    OxaObjectSettings settings;
    // Shows which key and which content win. An ID is preferred to a Name, a Value attribute to
    // the element's text, and the later of two equal names to the earlier.
    read("<SvValue ID=\"4\" Name=\"Ignored\">a</SvValue>\n"
         "<StateVariableValue Name=\"Gain\" Value=\"attr\">text</StateVariableValue>\n"
         "<SvValue Name=\"Empty\"/>\n"
         "<SvValue Name=\"Twice\">1</SvValue>\n<SvValue Name=\"Twice\">2</SvValue>\n"
         "<UByteSVV ID=\"9\" Name=\"Nine\">3</UByteSVV>\n<UByteSVV Name=\"Nine\">4</UByteSVV>\n"
         "<AttributeValue Name=\"NotMine\">1</AttributeValue>",
         settings);
    OxaValue value;
    ASSERT_TRUE(settings.getSvValue(UWord(4), value));
    EXPECT_EQ(value.getValue<OxaString>(), "a");
    EXPECT_FALSE(settings.getSvValue(OxaString("Ignored"), value));
    EXPECT_EQ(byName(settings, "Gain").getValue<OxaString>(), "attr");
    EXPECT_EQ(byName(settings, "Gain").getText(), "@ LINE : 3");
    EXPECT_EQ(byName(settings, "Empty").getValue<OxaString>(), "");
    EXPECT_EQ(byName(settings, "Twice").getValue<OxaString>(), "2");
    ASSERT_TRUE(settings.getSvValue(UWord(9), value));
    EXPECT_EQ(value.getValue<unsigned char>(), 3);
    EXPECT_EQ(byName(settings, "Nine").getValue<unsigned char>(), 4);
    // The entries are ID 4, Gain, Empty, Twice, ID 9 and Nine. ID 9 and the name Nine stay apart,
    // although one element carries both, and the AttributeValue is not taken.
    EXPECT_EQ(settings.getSvValues().size(), 6u);
    // Plain values must not create a structure; only declarations do.
    EXPECT_FALSE(settings.hasDefinition());

    OxaObjectSettings failing;
    try {
        read("<SvValue>1</SvValue>", failing);
        FAIL();
    } catch (const KstException& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Name"), std::string::npos);
        EXPECT_EQ(message.substr(message.size() - 11), "\n@ LINE : 2");
    }
}

// Declarations need the built-in control laws.
class StateVariableDeclarationTest : public PODefinitionTest::ParserFixture
{};

TEST_F(StateVariableDeclarationTest, DeclaredStateVariablesShareOneStructure)
{
    OxaObjectSettings settings;
    read("<StateVariable ClassName='STRING' ID='50' Name='Extra' Default=''>7</StateVariable>\n"
         "<LongStateVariable ClassName='LONG' ID='51' Name='Quiet' Default='0'/>\n"
         "<FloatStateVariable ClassName='LONG' ID='52' Name='NotAWord' Default='0'/>",
         settings);
    ASSERT_TRUE(settings.hasDefinition());
    const auto& declared = settings.getStructure().getChildren();
    // FloatStateVariable is not a known word, so the third element is passed over without an
    // error.
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_NE(dynamic_cast<SVDefinition<OxaString>*>(declared[0]), nullptr);
    EXPECT_NE(dynamic_cast<SVDefinition<int>*>(declared[1]), nullptr);
    const OxaValue extra = byName(settings, "Extra");
    EXPECT_EQ(extra.getValue<OxaString>(), "7");
    // A value set by a declaration carries no location, unlike one from a value element.
    EXPECT_EQ(extra.getText(), "");
    OxaValue value;
    // Quiet has no text, so it is declared but not set, and its default does not appear as a
    // value.
    EXPECT_FALSE(settings.getSvValue(OxaString("Quiet"), value));

    for (const char* word :
         {"ByteStateVariable", "UByteStateVariable", "WordStateVariable", "UWordStateVariable", "LongStateVariable",
          "ULongStateVariable", "Long64StateVariable", "ULong64StateVariable", "Float32StateVariable",
          "Float64StateVariable", "StringStateVariable", "BlockStateVariable", "StateVariable"})
        EXPECT_TRUE(declaresStateVariable(word)) << word;
    // Units has a value word, as the table of typed words shows, but no declaration word.
    EXPECT_FALSE(declaresStateVariable("UnitsStateVariable"));
}

TEST(StateVariableValueReadersTest, InstanceWithoutValuesLeavesSettingsUnchanged)
{
    OxaObjectSettings settings;
    // A Property is neither a value nor a declaration, so it must be skipped without an error and
    // without a trace.
    read("<Property Name=\"p\">1</Property>", settings);
    EXPECT_TRUE(settings.getSvValues().empty());
    EXPECT_FALSE(settings.hasDefinition());
}

} // namespace

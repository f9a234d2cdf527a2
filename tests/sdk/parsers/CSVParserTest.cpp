/*
 * Feeds XML state-variable and binding elements to CSVParser and checks the definitions it builds,
 * the warnings it prints and the exact text of its errors. Most tests go through the fixture:
 * read() wraps a snippet in a root element, passes its children to readStateVariable() and
 * collects the returned pointers, while the parser hangs the definitions below the shared parent.
 * sv<T>() then gives typed access to a result, and failure() returns the message of a read that
 * threw. Line numbers in the expected texts follow from that wrapping, so moving a line break
 * inside a snippet changes them.
 */
#include "parsers/CSVParser.h"

#include "PODefinitionTestSupport.h"

#include "definitions/AttributeValueDefinition.h"
#include "definitions/BindingDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/PropertyInstanceDefinition.h"
#include "definitions/SVDefinition.h"
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kst;
using PODefinitionTest::failureOf;

// Reads the state-variable elements below a root element; the root stands on
// line 1, so the first element written on the next line is on line 2.
class CSVParserTest : public PODefinitionTest::ParserFixture
{
protected:
    // May be called several times in one test: results and parent keep growing, while the document
    // is replaced. When an element throws, the ones before it stay in results and the ones after
    // it are not read.
    void read(const std::string& body)
    {
        document = std::make_unique<XmlDocument>(XmlDocument::parse("<Root>\n" + body + "\n</Root>"));
        // The document's first child is the root element, so its children are the elements under
        // test.
        for (const XmlElement child : (*document->children().begin()).children())
            results.push_back(CSVParser::readStateVariable(child, parent));
    }

    std::string failure(const std::string& body)
    {
        return failureOf([&] { read(body); });
    }

    // The cast doubles as a check of the value type: asking for float on a definition that holds
    // another type throws. Throwing on a mismatch or a bad index fails the test with a message
    // instead of dereferencing null.
    template <typename T>
    SVDefinition<T>& sv(size_t index = 0)
    {
        auto* definition = dynamic_cast<SVDefinition<T>*>(results.at(index));
        if (!definition)
            throw std::runtime_error("definition of another type");
        return *definition;
    }

    std::unique_ptr<XmlDocument> document;
    OxaObjectStructure parent;
    // Plain pointers in reading order, not owned here. The same objects are found among the
    // children of parent.
    std::vector<SVDefinitionBase*> results;
};

TEST_F(CSVParserTest, DefaultOutsideTheLawLimitFailsTheRangeCheck)
{
    // The default 20 lies above the maximum 10. The flags are printed in decimal: 327680 is
    // 0x50000, the value an element has when it sets no flag attribute.
    EXPECT_EQ("State variable ID 4, name Level failed range check, min: -10, max: 10, default: 20, flags: 327680, "
              "instance flags: 7\n@ LINE : 2\n@ LINE : 2",
              failure("<StateVariable ClassName='LinearGain' Min='-10' Max='10' Default='20' ID='4' Name='Level'/>"));
    // A typed element carries its line once.
    EXPECT_EQ("State variable ID 4, name Level failed range check, min: -10, max: 10, default: 20, flags: 327680, "
              "instance flags: 7\n@ LINE : 2",
              failure("<Float32StateVariable ClassName='LinearGain' Min='-10' Max='10' Default='20' ID='4' "
                      "Name='Level'/>"));
    // The range check comes before the definition is attached, so neither attempt leaves anything
    // behind.
    EXPECT_EQ(0u, parent.getChildren().size());
}

TEST_F(CSVParserTest, UntypedElementTakesItsTypeFromTheLaw)
{
    // The element word names no type here, so the law picks it: float for LinearGain, signed char
    // for law 1600, and string, block and unsigned 64-bit for the last three.
    read("<StateVariable ClassName='LinearGain' ID='1' Name='Gain' Alias='G' Min='-20' Max='6.5' Default='0' "
         "Condition='NumChans > 1'/>\n"
         "<StateVariable ClassID='1600' ClassName='NoSuchLaw' ID='2' Name='Mute' Default='1'/>\n"
         "<StateVariable ClassName='STRING' ID='3' Name='Label' Default='a &lt;b&gt;'/>\n"
         "<StateVariable ClassName='BLOCK' ID='4' Name='Raw' Default='1 2'/>\n"
         "<StateVariable ClassName='ULONG64' ID='5' Name='Big' Min='1' Max='18000000000000000000' Default='7'/>");
    // Stops the test early, since the lines below index into results.
    ASSERT_EQ(5u, results.size());
    SVDefinition<float>& gain = sv<float>(0);
    EXPECT_EQ(1, gain.getId());
    EXPECT_EQ(1606, gain.getControlLawId());
    EXPECT_EQ(OxaString("Gain"), gain.getName());
    EXPECT_EQ(OxaString("G"), gain.getAlias());
    EXPECT_EQ(-20.0f, gain.getMin());
    EXPECT_EQ(6.5f, gain.getMax());
    EXPECT_EQ(0.0f, gain.getDefault());
    EXPECT_EQ(OxaString("NumChans > 1"), gain.getCondition());
    EXPECT_EQ(OxaString("@ LINE : 2"), gain.getLocation());
    // 0x50000 and 7 are the values without any flag attribute. FlagWords below shows which
    // attributes change them.
    EXPECT_EQ(0x50000u, gain.getFlags());
    EXPECT_EQ(7, gain.getInstanceFlags());

    // ClassID decides; the law's own limits stand in for missing ones.
    SVDefinition<signed char>& mute = sv<signed char>(1);
    // The unknown ClassName is ignored because a ClassID is present, and it causes no warning
    // either, as the empty output at the end confirms.
    EXPECT_EQ(1600, mute.getControlLawId());
    EXPECT_EQ(0, mute.getMin());
    EXPECT_EQ(1, mute.getMax());
    EXPECT_EQ(1, mute.getDefault());

    // The XML entities are already decoded when the default is stored.
    EXPECT_EQ(OxaString("a <b>"), sv<OxaString>(2).getDefault());
    // Block text is a list of numbers, one byte for each, so "1 2" gives two bytes and not three
    // characters.
    const unsigned char bytes[] = {1, 2};
    EXPECT_EQ(OxaBlock(bytes, 2), sv<OxaBlock>(3).getDefault());
    // This lies above the signed 64-bit maximum of about 9.22e18, so it would be lost if the text
    // were read as a signed number.
    EXPECT_EQ(18000000000000000000ull, sv<unsigned long long>(4).getMax());

    // Definitions join the parent in document order.
    ASSERT_EQ(5u, parent.getChildren().size());
    EXPECT_EQ(results[2], parent.getChildren()[2]);
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(CSVParserTest, EveryTypedWordMakesItsType)
{
    // The defaults of the wider integers are chosen outside the next smaller or the opposite
    // signed type, for example 60000 for UWORD and -5000000000 for LONG64, so a reader of the
    // wrong width or sign would show up.
    read("<ByteStateVariable ClassName='BYTE' ID='1' Name='a' Min='200' Max='300' Default='-1'/>\n"
         "<UByteStateVariable ClassName='UBYTE' ID='2' Name='b' Max='300' Default='abc'/>\n"
         "<WordStateVariable ClassName='WORD' ID='3' Name='c' Default='-300'/>\n"
         "<UWordStateVariable ClassName='UWORD' ID='4' Name='d' Default='60000'/>\n"
         "<LongStateVariable ClassName='LONG' ID='5' Name='e' Default='-70000'/>\n"
         "<ULongStateVariable ClassName='ULONG' ID='6' Name='f' Default='4000000000'/>\n"
         "<Long64StateVariable ClassName='LONG64' ID='7' Name='g' Default='-5000000000'/>\n"
         "<ULong64StateVariable ClassName='ULONG64' ID='8' Name='h' Default='5000000000'/>\n"
         "<Float32StateVariable ClassName='FLOAT32' ID='9' Name='i' Default='0.25'/>\n"
         "<Float64StateVariable ClassName='FLOAT64' ID='10' Name='j' Default='1e100'/>\n"
         "<StringStateVariable ClassName='STRING' ID='11' Name='k' Default=''/>\n"
         "<BlockStateVariable ClassName='BLOCK' ID='12' Name='l' Default='9'/>");
    ASSERT_EQ(12u, results.size());
    // Must stay in the same order as the elements above, because the loop pairs them by index.
    const std::vector<OxaType> types = {OxaType::Byte,    OxaType::UByte,   OxaType::Word,   OxaType::UWord,
                                        OxaType::Long,    OxaType::ULong,   OxaType::Long64, OxaType::ULong64,
                                        OxaType::Float32, OxaType::Float64, OxaType::String, OxaType::Block};
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(static_cast<UByte>(types[i]), results[i]->getValueType()) << i;
    // 8-bit texts are read as 16-bit numbers and cut, never failing.
    EXPECT_EQ(-56, sv<signed char>(0).getMin());
    // Cutting 300 to eight bits leaves 300 - 256 = 44, and in the same way 200 becomes 200 - 256 =
    // -56 as a signed byte.
    EXPECT_EQ(44, sv<signed char>(0).getMax());
    EXPECT_EQ(44, sv<unsigned char>(1).getMax());
    // Text without a number, here abc, counts as 0.
    EXPECT_EQ(0, sv<unsigned char>(1).getDefault());
    EXPECT_EQ(-300, sv<short>(2).getDefault());
    EXPECT_EQ(60000, sv<unsigned short>(3).getDefault());
    EXPECT_EQ(-70000, sv<int>(4).getDefault());
    EXPECT_EQ(4000000000u, sv<unsigned int>(5).getDefault());
    EXPECT_EQ(-5000000000ll, sv<long long>(6).getDefault());
    EXPECT_EQ(5000000000ull, sv<unsigned long long>(7).getDefault());
    EXPECT_EQ(0.25f, sv<float>(8).getDefault());
    EXPECT_EQ(1e100, sv<double>(9).getDefault());
    // An empty Default is a valid empty string, unlike a missing Default, which RejectedElements
    // shows to be an error.
    EXPECT_EQ(OxaString(), sv<OxaString>(10).getDefault());
    // One byte with the value 9, not the character code of the digit.
    EXPECT_EQ(OxaBlock(ByteString(1, 9)), sv<OxaBlock>(11).getDefault());
}

TEST_F(CSVParserTest, UnitsThenTextThenNativeForm)
{
    // For each limit and for the default, the Units attribute wins over the String attribute,
    // which wins over the plain one. The junk texts prove that a losing attribute is not even
    // parsed, since it raises no error.
    read("<StateVariable ClassName='LinearGain' ID='1' Name='a' MinUnits='-12' Min='junk' MaxString='3' Max='junk' "
         "DefaultUnits='-1.5' DefaultString='junk' Default='junk'/>\n"
         "<StateVariable ClassName='LinearGain' ID='2' Name='b' MinString='-30' Min='-40' DefaultString='2' "
         "Default='4'/>\n"
         "<StateVariable ClassName='LinearGain' ID='3' Name='c' MaxUnits='500' Default='4'/>");
    // MinUnits gives -12 here although Min is junk, and MaxString gives 3 in the same manner.
    EXPECT_EQ(-12.0f, sv<float>(0).getMin());
    EXPECT_EQ(3.0f, sv<float>(0).getMax());
    EXPECT_EQ(-1.5f, sv<float>(0).getDefault());
    // MinString -30 beats Min -40. There is no maximum attribute, so the law's own 200 is used.
    EXPECT_EQ(-30.0f, sv<float>(1).getMin());
    EXPECT_EQ(200.0f, sv<float>(1).getMax());
    EXPECT_EQ(2.0f, sv<float>(1).getDefault());
    // Display units clamp to the law's range.
    EXPECT_EQ(-200.0f, sv<float>(2).getMin());
    // The 500 given in MaxUnits is cut to 200, while the minimum was simply not given.
    EXPECT_EQ(200.0f, sv<float>(2).getMax());
}

TEST_F(CSVParserTest, RejectedElements)
{
    struct Case
    {
        const char* element;
        // Either the whole expected message or a fragment of it; the loop below decides which by
        // its form.
        std::string message;
    };
    // Untyped elements end with their location twice and typed ones once. A Float32 element under
    // the LONG law fails with different texts: plain Min and Max lead to the control law mismatch,
    // whereas MinString fails earlier with the OxaValue message. The boolean message already ends
    // in a newline, which explains the blank line before its location. Spelling is compared as it
    // stands.
    const std::vector<Case> cases = {
        {"<StateVariable ClassName='LinearGain' ID='1' Name='a' MinUnits='' Default='0'/>", "Could not convert \"\""},
        {"<StateVariable ClassName='LinearGain' ID='1' Name='a'/>",
         "Attribute \"Default\" missing in element \"StateVariable\"\n@ LINE : 2\n@ LINE : 2"},
        {"<StateVariable ClassName='LinearGain' ID='7' Name='' Default='0'/>",
         "SV ID: 7, not all resources provided\n@ LINE : 2\n@ LINE : 2"},
        {"<StateVariable ClassName='BIGBLOCK' ID='3' Name='a' Default='1'/>",
         "Control law type mismatch while parsing SV: 3\n@ LINE : 2\n@ LINE : 2"},
        {"<Float32StateVariable ClassName='LONG' ID='5' Name='a' Min='0' Max='5' Default='1'/>",
         "Control law type mismatch while parsing SV: 5\n@ LINE : 2"},
        {"<Float32StateVariable ClassName='LONG' ID='5' Name='a' MinString='0' Default='1'/>",
         "OxaValue type missmatch\n@ LINE : 2"},
        {"<StateVariable ClassName='UNITS' ID='1' Name='a' Default='1'/>", "@ LINE : 2"},
        {"<StateVariable ClassName='ERROR' ID='1' Name='a' Default='1'/>", "@ LINE : 2"},
        {"<StateVariable ID='1' Name='a' Default='1'/>",
         "Attribute \"ClassName\" missing in element \"StateVariable\""},
        {"<StateVariable ClassID='x' ID='1' Name='a' Default='1'/>", "Could not convert \"x\""},
        {"<StateVariable ClassName='LinearGain' Name='a' Default='1'/>",
         "Attribute \"ID\" missing in element \"StateVariable\"\n@ LINE : 2\n@ LINE : 2"},
        {"<StateVariable ClassName='LinearGain' ID='1' Name='a' Default='1' InPreset='True'/>",
         "Invalid boolean statement for xml attribute: InPreset, value: \"True\" (should equal \"true\" or "
         "\"false\")\n\n@ LINE : 2\n@ LINE : 2"},
        {"<StateVariable ClassName='LinearGain' ID='1' Name='a' Default='1'><Enum/></StateVariable>",
         "Text missing in element \"Enum\"\n@ LINE : 2\n@ LINE : 2"},
        // A typed word under the PERCENT law has no limits of its type.
        {"<LongStateVariable ClassName='NoSuchLaw' ID='9' Name='a' Default='1'/>",
         "Control law type mismatch while parsing SV: 9\n@ LINE : 2"},
    };
    for (const Case& c : cases) {
        const std::string message = failure(c.element);
        // A text that starts with the location mark, or has no line break, is a fragment and needs
        // only to occur somewhere. Anything else must match in full, so adding a newline to a row
        // makes its check strict.
        if (c.message.rfind("@", 0) == 0 || c.message.find('\n') == std::string::npos)
            EXPECT_NE(std::string::npos, message.find(c.message)) << c.element << "\n" << message;
        else
            EXPECT_EQ(c.message, message) << c.element;
    }
    // Percent has no typed element word of its own, even though the law exists. The element is the
    // document root here and is read without the fixture's wrapping.
    EXPECT_EQ("Unknown SV Type", failureOf([&] {
                  XmlDocument doc = XmlDocument::parse("<PercentStateVariable ClassName='PERCENT'/>");
                  CSVParser::readStateVariable(*doc.children().begin(), parent);
              }));
    // Law resolution runs before the element is wrapped: no location line.
    EXPECT_EQ("Attribute \"ClassName\" missing in element \"StateVariable\"",
              failure("<StateVariable ID='1' Name='a' Default='1'/>"));
}

TEST_F(CSVParserTest, UnknownLawFallsBackToPercentWithAWarning)
{
    // The first two elements name unknown laws and the next two name PERCENT itself, by name and
    // by ID. The percent path skips checks made elsewhere: an empty Name, junk limits and a
    // missing Default all pass.
    read("<StateVariable ClassName='NoSuchLaw' ID='1' Name='' Min='junk' Max='junk' Default='junk' "
         "Condition='c'><Enum>On</Enum></StateVariable>\n"
         "<StateVariable ClassID='9999' ID='2' Name='b' InPreset='false'/>\n"
         "<StateVariable ClassName='PERCENT' ID='3' Name='c' Min='10' Max='20'/>\n"
         "<StateVariable ClassID='1514' ID='4' Name='d'/>\n"
         "<StateVariable ClassName='LinearPercent' ID='5' Name='e' Min='10' Max='20' Default='15'/>");
    ASSERT_EQ(5u, results.size());
    // The first four share the fixed range 0 to 100 with default 0. Even the valid Min 10 and Max
    // 20 of the third element have no effect.
    for (size_t i = 0; i < 4; ++i) {
        SVDefinition<OxaPercent>& percent = sv<OxaPercent>(i);
        EXPECT_EQ(1514, percent.getControlLawId());
        EXPECT_EQ(0.0, percent.getMin().getValue());
        EXPECT_EQ(100.0, percent.getMax().getValue());
        EXPECT_EQ(0.0, percent.getDefault().getValue());
    }
    EXPECT_EQ(OxaString(), sv<OxaPercent>(0).getName());
    // Condition, children and flags are still read on the percent path; it is the value attributes
    // that are ignored.
    EXPECT_EQ(OxaString("c"), sv<OxaPercent>(0).getCondition());
    EXPECT_EQ(1u, sv<OxaPercent>(0).getChildren().size());
    // InPreset='false' removes 0x10000 from the usual 0x50000.
    EXPECT_EQ(0x40000u, sv<OxaPercent>(1).getFlags());
    // A law of another name keeps its own value type.
    EXPECT_EQ(15.0f, sv<float>(4).getDefault());

    EXPECT_EQ((std::vector<std::string>{
                  "4|Unknown control law name \"NoSuchLaw\" of a state variable, using PERCENT\n@ LINE : 2",
                  "4|Unknown control law ID 9999 of a state variable, using PERCENT\n@ LINE : 3"}),
              output.lines);
}

TEST_F(CSVParserTest, FlagWords)
{
    // Developer, Sensor, Event and Modified are off unless set, while InPreset, InCurrent and the
    // three instance flags are on unless cleared. An empty value keeps that default, so
    // InPreset='' and UseMinOut='' stay on.
    read("<StateVariable ClassName='LinearGain' ID='1' Name='a' Default='0' Developer='true' Sensor='true' "
         "Event='true' Modified='true' InPreset='' InCurrent='false' Enabled='false' UseMinOut='' "
         "UseMaxOut='false'/>\n"
         "<StateVariable ClassName='LinearGain' ID='2' Name='b' Default='0' InPreset=false Enabled=true/>");
    // The four attributes set to true give 0xF and InPreset keeps 0x10000. InCurrent='false' takes
    // away 0x40000.
    EXPECT_EQ(0x1000Fu, sv<float>(0).getFlags());
    // Of the starting value 7 only the bit for UseMinOut is left, since Enabled and UseMaxOut are
    // false.
    EXPECT_EQ(2, sv<float>(0).getInstanceFlags());
    // Unquoted values work as well: InPreset is cleared, and Enabled=true changes nothing because
    // it is already on.
    EXPECT_EQ(0x40000u, sv<float>(1).getFlags());
    EXPECT_EQ(7, sv<float>(1).getInstanceFlags());
}

TEST_F(CSVParserTest, ChildrenOfAStateVariable)
{
    // Mixes the child kinds out of order, with an XML comment and an unknown element between them.
    // Both must be passed over without an error, and the comment must still count as a line for
    // the locations that follow.
    read("<StateVariable ClassName='LinearGain' ID='1' Name='Gain' Default='0'>\n"
         "  <Enum>Low</Enum>\n"
         "  <!-- a comment -- with dashes -->\n"
         "  <Binding StateVariable='Other' DeviceAbstraction='da_Gain' Parameter='p_Gain' IndexX='2' IndexY='3'"
         " Condition='c' Script='sv * 2' RawCopy='true' OnChange='true'/>\n"
         "  <Enum>High</Enum>\n"
         "  <Property Name='Colour'>red</Property>\n"
         "  <Float32Property Name='Step' Script='0.5'/>\n"
         "  <Binding Param='da_Mute' DeviceAbstraction2='x'/>\n"
         "  <Unknown/>\n"
         "</StateVariable>");
    SVDefinition<float>& gain = sv<float>();
    EXPECT_EQ(OxaString("@ LINE : 2"), gain.getLocation());
    // The two enums and the typed property make three. Neither the plain Property nor the Unknown
    // element adds a child here.
    ASSERT_EQ(3u, gain.getChildren().size());
    // Index 1, not 0: the typed property comes first in the list although it is written after both
    // enums. The enums keep their own order.
    auto* low = dynamic_cast<EnumDefinition*>(gain.getChildren()[1]);
    auto* high = dynamic_cast<EnumDefinition*>(gain.getChildren()[2]);
    // Both pointers are dereferenced below, so a failed cast has to end the test here.
    ASSERT_TRUE(low && high);
    EXPECT_EQ(OxaString("Low"), low->getText());
    EXPECT_FALSE(low->isScript());
    EXPECT_EQ(OxaString("@ LINE : 3"), low->getLocation());
    EXPECT_EQ(OxaString("High"), high->getText());
    EXPECT_EQ(OxaString("@ LINE : 6"), high->getLocation());
    EXPECT_NE(nullptr, dynamic_cast<PropertyInstanceDefinition<float>*>(gain.getChildren()[0]));
    EXPECT_EQ(1u, gain.variables().size());

    // Bindings go to the SV's parent, after it, naming the SV as written.
    ASSERT_EQ(3u, parent.getChildren().size());
    auto* first = dynamic_cast<BindingDefinition*>(parent.getChildren()[1]);
    ASSERT_NE(nullptr, first);
    // The name of the enclosing state variable wins over the binding's own StateVariable='Other'.
    EXPECT_EQ(OxaString("Gain"), first->getSvName());
    EXPECT_EQ(OxaString("da_Gain"), first->getDAName());
    EXPECT_EQ(OxaString("p_Gain"), first->getParameterName());
    EXPECT_EQ(2u, first->getIndex().x);
    EXPECT_EQ(3u, first->getIndex().y);
    EXPECT_EQ(OxaString("c"), first->getCondition());
    EXPECT_EQ(OxaString("sv * 2"), first->getScript());
    EXPECT_TRUE(first->isRawCopy());
    EXPECT_TRUE(first->isOnChange());
    EXPECT_EQ(OxaString("@ LINE : 5"), first->getLocation());
    auto* second = dynamic_cast<BindingDefinition*>(parent.getChildren()[2]);
    ASSERT_NE(nullptr, second);
    // In the short form, Param holds the device abstraction's name and the parameter name falls
    // back to p_param. The unfamiliar attribute DeviceAbstraction2 has no effect.
    EXPECT_EQ(OxaString("da_Mute"), second->getDAName());
    EXPECT_EQ(OxaString("p_param"), second->getParameterName());
    EXPECT_EQ(0u, second->getIndex().x);
    EXPECT_FALSE(second->isRawCopy());
    EXPECT_FALSE(second->isOnChange());
    EXPECT_EQ(OxaString(), second->getScript());
}

TEST_F(CSVParserTest, AttributeValueChildrenNeedAScript)
{
    // The second AttributeValue has a Name but no Script and is dropped without an error, which
    // leaves one child.
    read("<StateVariable ClassName='LinearGain' ID='1' Name='Gain' Default='0'>\n"
         "<AttributeValue Name='Max' Script='NumChans - 1' Condition='c'/>\n"
         "<AttributeValue Name='Min'/>\n"
         "</StateVariable>");
    ASSERT_EQ(1u, sv<float>().getChildren().size());
    auto* value = dynamic_cast<AttributeValueDefinition*>(sv<float>().getChildren()[0]);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(OxaString("Max"), value->getName());
    EXPECT_EQ(OxaString("NumChans - 1"), value->getScript());
    EXPECT_EQ(OxaString("c"), value->getCondition());
    // With a Script present, a missing Name is an error. The location appears once, from the typed
    // state variable, so this child adds no line of its own, unlike a failing Binding.
    EXPECT_EQ("Attribute \"Name\" missing in element \"AttributeValue\"\n@ LINE : 2",
              failure("<Float32StateVariable ClassName='LinearGain' ID='1' Name='a' Default='0'>"
                      "<AttributeValue Script='1'/></Float32StateVariable>"));
}

TEST_F(CSVParserTest, FreeStandingBindings)
{
    document = std::make_unique<XmlDocument>(
        XmlDocument::parse("<Root>\n"
                           "<Binding StateVariable='Gain' DeviceAbstraction='da' Parameter='p' Param='ignored'/>\n"
                           "<Binding Param='da'/>\n"
                           "<Binding StateVariable='Gain' DeviceAbstraction='da'/>\n"
                           "<Binding StateVariable='Gain' Param='da' RawCopy='yes'/>\n"
                           "</Root>"));
    // Gathered first so that each binding can be read in a call of its own and fail on its own.
    std::vector<XmlElement> bindings;
    for (const XmlElement child : (*document->children().begin()).children())
        bindings.push_back(child);
    // With an empty name as the last argument there is no enclosing state variable to supply it,
    // so the StateVariable attribute is used and becomes mandatory. DeviceAbstraction together
    // with Parameter takes precedence over Param.
    CSVParser::readBinding(bindings[0], parent, OxaString());
    auto* binding = dynamic_cast<BindingDefinition*>(parent.getChildren().at(0));
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(OxaString("Gain"), binding->getSvName());
    EXPECT_EQ(OxaString("da"), binding->getDAName());
    EXPECT_EQ(OxaString("p"), binding->getParameterName());

    EXPECT_EQ("Attribute \"StateVariable\" missing in element \"Binding\"\n@ LINE : 3",
              failureOf([&] { CSVParser::readBinding(bindings[1], parent, OxaString()); }));
    // Once DeviceAbstraction is given, Parameter is mandatory; the p_param fallback belongs to the
    // Param form.
    EXPECT_EQ("Attribute \"Parameter\" missing in element \"Binding\"\n@ LINE : 4",
              failureOf([&] { CSVParser::readBinding(bindings[2], parent, OxaString()); }));
    // Comparing the position with 0 requires the message to begin with this text, while leaving
    // the rest of it open.
    EXPECT_EQ(0u, failureOf([&] {
                      CSVParser::readBinding(bindings[3], parent, OxaString());
                  }).find("Invalid boolean statement for xml attribute: RawCopy"));
    // The three failed calls attached nothing, so the first binding is still alone.
    EXPECT_EQ(1u, parent.getChildren().size());
}

TEST_F(CSVParserTest, ABindingFailureCarriesItsLineThenTheStateVariables)
{
    EXPECT_EQ("Attribute \"Param\" missing in element \"Binding\"\n@ LINE : 3\n@ LINE : 2",
              failure("<Float32StateVariable ClassName='LinearGain' ID='1' Name='a' Default='0'>\n"
                      "<Binding/></Float32StateVariable>"));
    // The definition was appended before its children failed.
    EXPECT_EQ(1u, parent.getChildren().size());
}

} // namespace

/*
 * Feeds interface descriptions to DAParser, as files, as text and once as a parsed document, and
 * checks what comes out: typed parameter definitions, default properties, or an exception. Small
 * helpers carry most tests: one wraps a body in a valid root element, others look a definition up
 * by its full id and cast it to the expected value type, and one turns a thrown exception into
 * text that can be compared. Full ids combine the interface type in the high 16 bits with the
 * number from the XML, so a test has to look up with the same type it parsed with. One test goes
 * further and builds a device abstraction from the parsed interface through a factory.
 */
#include "parsers/DAParser.h"

#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionFactory.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "parsers/XmlException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kst;

// Full parameter id for type 107: the type sits above bit 16 and the number is added to it.
// gainId(1) is 107 * 65536 + 1 = 7012353, or 0x6B0001. Because this is an addition, a number of
// 65536 or more would change the type part.
constexpr ULong gainId(ULong number)
{
    return (107u << 16) + number;
}

// The body is pasted in unescaped, so it must be well-formed XML itself. With the default type of
// 107 the resulting ids match gainId(); a test that passes another type has to work out its ids
// from that type.
std::unique_ptr<DeviceAbstractionInterface> parse(const std::string& body, ULong type = 107)
{
    return DAParser().parseText("<DeviceAbstraction Version=\"1\" Type=\"" + std::to_string(type) + "\" Name=\"t\">"
                                + body + "</DeviceAbstraction>");
}

// The result refers into the interface's own map, so it is valid only while the interface lives.
// An unknown id throws instead of dereferencing the end iterator, which fails the one test with
// the id in its message.
const DAParameterDefinitionBase& definition(const DeviceAbstractionInterface& interface, ULong id)
{
    const auto& definitions = interface.getParameterDefinitions();
    auto it = definitions.find(id);
    if (it == definitions.end())
        throw std::runtime_error("no definition " + std::to_string(id));
    return *it->second;
}

// A wrong type is reported twice on purpose of clarity: EXPECT_EQ records both type codes and lets
// the test go on, then the reference cast throws std::bad_cast and ends it, so no caller reads a
// value through the wrong type.
template <typename T>
const DAParameterDefinition<T>& typed(const DeviceAbstractionInterface& interface, ULong id)
{
    const DAParameterDefinitionBase& base = definition(interface, id);
    EXPECT_EQ(base.getType(), typeOf(T()));
    return dynamic_cast<const DAParameterDefinition<T>&>(base);
}

// Gives the what() text of whatever the action throws, or a fixed marker when it returns normally.
// The marker keeps a missing failure apart from a failure whose text is empty. Exceptions not
// derived from std::exception pass through.
std::string parseFailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

TEST(DAParserTest, GainFileYieldsItsInterface)
{
    std::unique_ptr<DeviceAbstractionInterface> gain =
        DAParser().parseFile(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/zelGainDA.xml");
    ASSERT_TRUE(gain);
    EXPECT_EQ(gain->getInterfaceId(), 107u);
    EXPECT_EQ(gain->getName(), "zelGainDA");

    std::vector<ULong> ids;
    for (const auto& entry : gain->getParameterDefinitions())
        ids.push_back(entry.first);
    // Comparing the whole vector checks that nothing is missing, that nothing extra was defined,
    // and that the map iterates in ascending id order.
    EXPECT_EQ(ids, (std::vector<ULong>{gainId(1), gainId(2), gainId(3), gainId(100), gainId(200)}));

    const auto& gainParameter = typed<float>(*gain, gainId(1));
    EXPECT_EQ(gainParameter.getName(), "p_Gain");
    EXPECT_EQ(gainParameter.getMin(), -120.0f);
    EXPECT_EQ(gainParameter.getMax(), 20.0f);
    EXPECT_EQ(gainParameter.getDefault(), 0.0f);
    EXPECT_EQ(gainParameter.getFlags(), 0u);
    EXPECT_EQ(gainParameter.getConnectionType(), 0u);

    // Both flags share type, range and default, so only the name depends on the number.
    for (ULong number : {2u, 3u}) {
        const auto& flag = typed<unsigned char>(*gain, gainId(number));
        EXPECT_EQ(flag.getName(), number == 2 ? "p_Polarity" : "p_Mute");
        EXPECT_EQ(flag.getMin(), 0);
        EXPECT_EQ(flag.getMax(), 1);
        EXPECT_EQ(flag.getDefault(), 0);
    }

    // Ports are held as string parameters. They differ from ordinary parameters in their flags,
    // 0x10 for an in port and 0x20 for an out port, and in connection type 1 instead of 0.
    const auto& in = typed<OxaString>(*gain, gainId(100));
    EXPECT_EQ(in.getName(), "i_In");
    EXPECT_EQ(in.getFlags(), 0x10u);
    EXPECT_EQ(in.getConnectionType(), 1u);
    EXPECT_EQ(in.getDefault(), "");
    const auto& out = typed<OxaString>(*gain, gainId(200));
    EXPECT_EQ(out.getName(), "o_Out");
    EXPECT_EQ(out.getFlags(), 0x20u);
    EXPECT_EQ(out.getConnectionType(), 1u);

    // The definitions only name the property that drives the width. Their own width stays 1 here,
    // and the property takes effect later, on a device abstraction built from them.
    for (const auto& entry : gain->getParameterDefinitions()) {
        EXPECT_EQ(entry.second->getWidthProperty(), "channels");
        EXPECT_EQ(entry.second->getHeightProperty(), "");
        EXPECT_EQ(entry.second->getWidth(), 1u);
        EXPECT_EQ(entry.second->getHeight(), 1u);
    }

    PropertyMap properties;
    gain->getDefaultProperties(properties);
    ASSERT_EQ(properties.size(), 1u);
    // The value is compared as a UByte holding 1, so the type of the property counts as well as
    // its number.
    EXPECT_EQ(properties.at("channels"), OxaValue(UByte(1)));
}

TEST(DAParserTest, DeviceAbstractionOfAParsedTypeFollowsItsChannels)
{
    // Declared before the device abstraction made from it, so it is destroyed after it.
    DeviceAbstractionFactory factory;
    std::unique_ptr<DeviceAbstractionInterface> gain =
        DAParser().parseFile(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/zelGainDA.xml");
    // The interface is handed over here, so gain must not be used from this point on.
    ASSERT_TRUE(factory.addInterface(std::move(gain)));

    std::unique_ptr<DeviceAbstraction> da(
        factory.createDeviceAbstractionByTypeName("zelGainDA", 1, "da_Gain", nullptr, nullptr, nullptr));
    // The property is set first and then applied to the dimensions. With channels at 2 and no
    // height property, each parameter has 2 * 1 = 2 elements, where the definitions alone gave 1.
    da->setProperty("channels", OxaValue(UByte(2)));
    da->applyDimensionProperties();
    for (ULong id : {gainId(1), gainId(2), gainId(3), gainId(100), gainId(200)})
        EXPECT_EQ(da->findParameter(id)->getCount(), 2u) << id;
}

TEST(DAParserTest, ValueTextsConvertByTheParameterType)
{
    // Type 1 puts the ids at 0x10001 and up. The texts are picked to sit at or past the edge of
    // what each type takes: out of range, trailing letters, leading blanks, or no number at all.
    std::unique_ptr<DeviceAbstractionInterface> interface =
        parse("<ByteParameter ID='1' Name='b' Min='-200' Max='200' Default='abc'/>"
              "<UByteParameter ID='2' Name='u' Min='x' Max='300' Default='0.0'/>"
              "<WordParameter ID='3' Name='w' Min='-7' Max='10abc' Default=' 3'/>"
              "<ULongParameter ID='4' Name='ul' Min='0' Max='4294967295' Default='7'/>"
              "<Long64Parameter ID='5' Name='l64' Min='-9223372036854775808' Max='9223372036854775807' Default='0'/>"
              "<Float32Parameter ID='6' Name='f' Min='0.5dB' Max='1e3' Default='-0.25'/>"
              "<Float64Parameter ID='7' Name='d' Min='-1.5' Max='2.5' Default='0.125'/>"
              "<StringParameter ID='8' Name='s' Min='' Max='  z ' Default='a b'/>"
              "<BlockParameter ID='9' Name='k' Min='1 2 (Word)258' Max='(UByte)7[3]' Default='5 x 6'/>",
              1);

    // Byte values wrap modulo 256 instead of failing: -200 + 256 = 56 and 200 - 256 = -56. Text
    // without a number gives 0 for the byte types, whereas the same text makes a Word or Float32
    // parameter throw.
    const auto& b = typed<signed char>(*interface, 0x10001);
    EXPECT_EQ(b.getMin(), 56);
    EXPECT_EQ(b.getMax(), -56);
    EXPECT_EQ(b.getDefault(), 0);
    // The unsigned byte wraps the same way, 300 - 256 = 44, and "x" becomes 0.
    const auto& u = typed<unsigned char>(*interface, 0x10002);
    EXPECT_EQ(u.getMin(), 0);
    EXPECT_EQ(u.getMax(), 44);
    EXPECT_EQ(u.getDefault(), 0);
    // Conversion skips leading blanks and stops at the first character that does not belong to the
    // number, so "10abc" is 10 and " 3" is 3.
    const auto& w = typed<short>(*interface, 0x10003);
    EXPECT_EQ(w.getMin(), -7);
    EXPECT_EQ(w.getMax(), 10);
    EXPECT_EQ(w.getDefault(), 3);
    // The largest 32-bit value and the smallest 64-bit one show that neither type is read through
    // a narrower or signed intermediate that would clip it.
    EXPECT_EQ(typed<unsigned int>(*interface, 0x10004).getMax(), 4294967295u);
    EXPECT_EQ(typed<long long>(*interface, 0x10005).getMin(), INT64_MIN);
    // Floats follow the leading-number rule too: "0.5dB" is 0.5, and the exponent in "1e3" is
    // understood, giving 1000.
    const auto& f = typed<float>(*interface, 0x10006);
    EXPECT_EQ(f.getMin(), 0.5f);
    EXPECT_EQ(f.getMax(), 1000.0f);
    EXPECT_EQ(f.getDefault(), -0.25f);
    EXPECT_EQ(typed<double>(*interface, 0x10007).getDefault(), 0.125);
    // Strings are taken as they stand, including the blanks around "z".
    const auto& s = typed<OxaString>(*interface, 0x10008);
    EXPECT_EQ(s.getMin(), "");
    EXPECT_EQ(s.getMax(), "  z ");
    EXPECT_EQ(s.getDefault(), "a b");
    // A block is a list of numbers, one byte each unless a cast says otherwise. (Word)258 is
    // 0x0102 and adds the bytes 1 and 2, high byte first. (UByte)7[3] repeats 7 three times.
    // Reading stops at the first token that is no number, so "5 x 6" leaves only 5.
    const auto& k = typed<OxaBlock>(*interface, 0x10009);
    EXPECT_EQ(k.getMin(), OxaBlock(ByteString{1, 2, 1, 2}));
    EXPECT_EQ(k.getMax(), OxaBlock(ByteString{7, 7, 7}));
    EXPECT_EQ(k.getDefault(), OxaBlock(ByteString{5}));
}

TEST(DAParserTest, ReadingFailures)
{
    // One XML body that must not parse, with the start of the message it should give.
    struct Case
    {
        const char* body;
        std::string message; // prefix of the failure
    };
    // Messages name the full id and not the number in the XML: for ID 2 that is 107 * 65536 + 2 =
    // 7012354.
    const std::string full = std::to_string(gainId(2));
    // The bodies cover unconvertible values, missing attributes, booleans other than the exact
    // lowercase words, ids used twice, incomplete properties and bad sizes. The last one has two
    // positive dimensions, but 4096 * 4096 = 16777216 elements are refused.
    const std::vector<Case> cases = {
        {"<Float32Parameter ID='1' Name='f' Min='abc' Max='1' Default='0'/>", "Could not convert \"abc\""},
        {"<WordParameter ID='1' Name='w' Min='' Max='1' Default='0'/>", "Could not convert \"\""},
        {"<LongParameter ID='1' Name='l' Min='0' Max='1'/>", ""},
        {"<StringParameter ID='1' Name='s'/>", ""},
        {"<UByteParameter Name='u' Min='0' Max='1' Default='0'/>", ""},
        {"<UByteParameter ID='1' Min='0' Max='1' Default='0'/>", ""},
        {"<InPort Name='i_In'/>", ""},
        {"<UByteParameter ID='1' Name='u' Min='0' Max='1' Default='0' IsSensor='yes'/>",
         "Invalid boolean statement for xml attribute: IsSensor, value: \"yes\" (should equal \"true\" or "
         "\"false\")\n"},
        {"<UByteParameter ID='1' Name='u' Min='0' Max='1' Default='0' IsSensor='True'/>",
         "Invalid boolean statement for xml attribute: IsSensor"},
        // The Float32 kind is read after the UByte kind whatever the document order.
        {"<Float32Parameter ID='2' Name='f' Min='0' Max='1' Default='0'/>"
         "<UByteParameter ID='2' Name='u' Min='0' Max='1' Default='0'/>",
         "Duplicate control found. Control ID = " + full},
        {"<OutPort ID='2' Name='o'/><InPort ID='2' Name='i'/>", "Duplicate control found. Control ID = " + full},
        {"<UByteProperty>1</UByteProperty>", ""},
        {"<UByteProperty Name='channels'/>", ""},
        {"<WordProperty Name='w'>abc</WordProperty>", "Could not convert \"abc\""},
        {"<UByteParameter ID='1' Name='u' Min='0' Max='1' Default='0' Width='-1'/>",
         "Invalid parameter size. Control ID = " + std::to_string(gainId(1)) + ", width = -1, height = 1"},
        {"<InPort ID='1' Name='i' Height='-2'/>", "Invalid parameter size."},
        {"<UByteParameter ID='1' Name='u' Min='0' Max='1' Default='0' Width='4096' Height='4096'/>",
         "Invalid parameter size."},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a result from an earlier body cannot be mistaken for this one's.
        std::unique_ptr<DeviceAbstractionInterface> interface;
        // The assignment runs only if parse() returns. When it throws, interface stays null, which
        // the next check relies on.
        const std::string message = parseFailureOf([&] { interface = parse(c.body); });
        EXPECT_FALSE(interface) << c.body;
        EXPECT_NE(message, "<no failure>") << c.body;
        // Only as many characters are compared as the case supplies, so a short expectation is a
        // loose check. The marker has to be ruled out separately above for that reason.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.body;
        // Duplicates are compared in full, because a prefix match would also accept an id with
        // further digits behind it.
        if (c.message.rfind("Duplicate", 0) == 0) {
            EXPECT_EQ(message, c.message) << c.body;
        }
    }
}

TEST(DAParserTest, SensorFlagAndPortAttributes)
{
    std::unique_ptr<DeviceAbstractionInterface> interface =
        parse("<UByteParameter ID='1' Name='a' Min='0' Max='1' Default='0' IsSensor='true'/>"
              "<UByteParameter ID='2' Name='b' Min='0' Max='1' Default='0' IsSensor='false'/>"
              "<UByteParameter ID='3' Name='c' Min='0' Max='1' Default='0' IsSensor=''/>"
              "<UByteParameter ID='4' Name='d' Min='0' Max='1' Default='0'/>"
              "<InPort ID='100' Name='o_Out' IsSensor='yes' Min='lo' Max='hi' Default='mid'/>");
    // Only the exact word "true" sets bit 0x1. The other three parameters, one of them without the
    // attribute, end up with no flags.
    EXPECT_EQ(definition(*interface, gainId(1)).getFlags(), 0x1u);
    for (ULong number : {2u, 3u, 4u})
        EXPECT_EQ(definition(*interface, gainId(number)).getFlags(), 0u) << number;

    // Kept as written: a port named like an output is an in port when declared so.
    const auto& port = typed<OxaString>(*interface, gainId(100));
    // The IsSensor value "yes" would make a UByteParameter fail, but on a port it neither fails
    // nor adds a flag. Min, Max and Default are kept as plain text.
    EXPECT_EQ(port.getFlags(), 0x10u);
    EXPECT_EQ(port.getMin(), "lo");
    EXPECT_EQ(port.getMax(), "hi");
    EXPECT_EQ(port.getDefault(), "mid");
}

TEST(DAParserTest, SizesAndParameterIds)
{
    std::unique_ptr<DeviceAbstractionInterface> interface =
        parse("<UByteParameter ID='3' Name='a' Min='0' Max='1' Default='0'/>"
              "<UByteParameter ID='4' Name='b' Min='0' Max='1' Default='0' Width='0' Height='3' "
              "HeightProperty='rows'/>"
              "<UByteParameter ID='65536' Name='c' Min='0' Max='1' Default='0' Width='31'/>",
              115);
    // Type 115 is 0x73, so ID 3 becomes 0x730003. Without size attributes both dimensions default
    // to 1.
    const DAParameterDefinitionBase& a = definition(*interface, 0x730003);
    EXPECT_EQ(a.getWidth(), 1u);
    EXPECT_EQ(a.getHeight(), 1u);
    EXPECT_EQ(a.getWidthProperty(), "");
    // An explicit width of 0 is kept and not raised to the default of 1; only negative or too
    // large sizes are refused.
    const DAParameterDefinitionBase& b = definition(*interface, 0x730004);
    EXPECT_EQ(b.getWidth(), 0u);
    EXPECT_EQ(b.getHeight(), 3u);
    EXPECT_EQ(b.getHeightProperty(), "rows");
    // The number is not masked: it carries into the type bits.
    EXPECT_EQ(definition(*interface, 0x740000).getWidth(), 31u);
}

TEST(DAParserTest, DefaultProperties)
{
    // Two elements set "label", one value is too big for its type, and the last three elements
    // must leave no default behind: a scripted property, a PropertyValue and an unknown element.
    std::unique_ptr<DeviceAbstractionInterface> interface =
        parse("<Property Name='label'>first</Property>"
              "<StringProperty Name='label'>second</StringProperty>"
              "<Float32Property Name='min'>-80.0</Float32Property>"
              "<ULongProperty Name='count'>12</ULongProperty>"
              "<UByteProperty Name='bands'>300</UByteProperty>"
              "<BlockProperty Name='raw'><![CDATA[1 2\n3 4]]></BlockProperty>"
              "<UByteProperty Name='scripted' Script='NumChans'>4</UByteProperty>"
              "<PropertyValue Name='other'>1</PropertyValue>"
              "<Ignored Name='x'/>");
    PropertyMap properties;
    interface->getDefaultProperties(properties);
    // The later "label" replaces the earlier one, 300 wraps to 44 in a UByte, and the block ends
    // at the line break, so 3 and 4 are dropped.
    const PropertyMap expected = {
        {"label", OxaValue(OxaString("second"))},
        {"min", OxaValue(-80.0f)},
        {"count", OxaValue(12u)},
        {"bands", OxaValue(UByte(44))},
        {"raw", OxaValue(OxaBlock(ByteString{1, 2}))},
    };
    // Equal sizes together with every expected name being present mean that there are no extra
    // properties, so the ignored elements need no checks of their own.
    ASSERT_EQ(properties.size(), expected.size());
    for (const auto& entry : expected) {
        ASSERT_EQ(properties.count(entry.first), 1u) << entry.first;
        const OxaValue& value = properties.at(entry.first);
        // Types are compared besides the texts because values of different types can print alike.
        EXPECT_EQ(value.getType(), entry.second.getType()) << entry.first;
        EXPECT_EQ(value.toString(), entry.second.toString()) << entry.first;
    }
}

TEST(DAParserTest, RootOnlyGivesAnEmptyType)
{
    // The XML declaration, a comment, an unknown attribute and text inside the root are all
    // accepted and leave nothing in the interface.
    std::unique_ptr<DeviceAbstractionInterface> interface = DAParser().parseText(
        "<?xml version='1.0'?><!-- c --><DeviceAbstraction Version='1' Type='128' Name='zelRTADApeak' "
        "Extra='ignored'>text</DeviceAbstraction>");
    EXPECT_EQ(interface->getInterfaceId(), 128u);
    EXPECT_EQ(interface->getName(), "zelRTADApeak");
    EXPECT_TRUE(interface->getParameterDefinitions().empty());
    PropertyMap properties;
    interface->getDefaultProperties(properties);
    EXPECT_TRUE(properties.empty());
}

TEST(DAParserTest, RootFailures)
{
    // The same parser is used for all bad roots, so a failed parse must not spoil the next one.
    DAParser parser;
    EXPECT_EQ(parseFailureOf([&] { parser.parseText("<DeviceAbstraction Version='2' Type='1' Name='n'/>"); }),
              "DA xml version mismatch, provided: 2 expected: 1\nIN FILE : text");
    // A wrong root name, each required attribute missing in turn, and a type that is no number.
    for (const char* text : {"<Other Version='1' Type='1' Name='n'/>", "<DeviceAbstraction Type='1' Name='n'/>",
                             "<DeviceAbstraction Version='1' Name='n'/>", "<DeviceAbstraction Version='1' Type='1'/>",
                             "<DeviceAbstraction Version='1' Type='x' Name='n'/>"}) {
        EXPECT_THROW(parser.parseText(text), KstException) << text;
    }
}

TEST(DAParserTest, TextErrorsBecomeKstExceptionsWhileFileErrorsStayTheLibrarys)
{
    const std::string broken = "<DeviceAbstraction Version='1' Type='1' Name='n'><InPort";
    const std::string path = testing::TempDir() + "DAParserTest_broken.xml";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the parser opens the file.
    std::ofstream(path) << broken;

    DAParser parser;
    std::string fileMessage;
    try {
        parser.parseFile(path);
        ADD_FAILURE() << "no failure";
    } catch (const KstException&) {
        ADD_FAILURE() << "file errors are not converted";
    } catch (const XmlException& e) {
        // Copied because the exception object is gone once the handler ends; the text is checked
        // at the end of the test.
        fileMessage = e.what();
    }
    // Placed after the handlers, so the file is removed whether or not the parse failed as
    // expected.
    std::remove(path.c_str());

    try {
        parser.parseText(broken);
        ADD_FAILURE() << "no failure";
    } catch (const KstException& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }

    // A duplicate keeps its own class through the document reader.
    const XmlDocument document = XmlDocument::parse(
        "<DeviceAbstraction Version='1' Type='107' Name='n'><InPort ID='1' Name='a'/><OutPort ID='1' "
        "Name='b'/></DeviceAbstraction>");
    EXPECT_THROW(parser.parseDocument(document), DuplicateDAParameterException);
    EXPECT_THROW(parser.parseFile(testing::TempDir() + "DAParserTest_missing.xml"), XmlException);
    EXPECT_FALSE(fileMessage.empty());
}

} // namespace

/*
 * Checks how property elements inside an XML element are read into an object structure. Properties
 * with fixed text end up in the structure's variables, while those with a Script attribute become
 * child definitions, so the tests look in both places. There is no shared fixture: each test
 * parses its own document, wrapped in an E element whose children are the properties.
 */
#include "parsers/CParser.h"

#include "definitions/OxaObjectStructure.h"
#include "definitions/PropertyInstanceDefinition.h"
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kst;

// Throws with the name when the property is absent, so a test fails with a readable reason and
// does not read past the end of the map.
OxaValue fixedProperty(OxaObjectStructure& parent, const std::string& name)
{
    const PropertyMap& variables = parent.variables();
    auto it = variables.find(OxaString(name));
    if (it == variables.end())
        throw std::runtime_error("no property " + name);
    return it->second;
}

// Returns the exception text, or a fixed marker when reading succeeds, so both outcomes can be
// compared as strings. The given XML is wrapped because readProperties works on the children of
// the element it receives.
std::string readFailure(const std::string& xml)
{
    XmlDocument doc = XmlDocument::parse("<E>" + xml + "</E>");
    OxaObjectStructure parent;
    try {
        CParser::readProperties(*doc.children().begin(), parent);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

// The samples sit at or beyond the limits of neighbouring types: 4000000000 does not fit a signed
// 32-bit number, nor 18000000000000000000 a signed 64-bit one, so a conversion through the wrong
// type would change them.
TEST(PropertyReaderTest, TypedPropertiesConvertTheirText)
{
    XmlDocument doc = XmlDocument::parse("<E>"
                                         "<ByteProperty Name='b'>200</ByteProperty>"
                                         "<UByteProperty Name='u'>300</UByteProperty>"
                                         "<UByteProperty Name='bad'>abc</UByteProperty>"
                                         "<WordProperty Name='w'>-7</WordProperty>"
                                         "<UWordProperty Name='uw'>65535</UWordProperty>"
                                         "<LongProperty Name='l'>-70000</LongProperty>"
                                         "<ULongProperty Name='ul'>4000000000</ULongProperty>"
                                         "<Long64Property Name='l64'>-5000000000</Long64Property>"
                                         "<ULong64Property Name='ul64'>18000000000000000000</ULong64Property>"
                                         "<Float32Property Name='f'>1.5</Float32Property>"
                                         "<Float64Property Name='d'>-2.25</Float64Property>"
                                         "<StringProperty Name='s'>text</StringProperty>"
                                         "<Property Name='p'>plain</Property>"
                                         "<BlockProperty Name='blk'>1 2 3</BlockProperty>"
                                         "</E>");
    OxaObjectStructure parent;
    CParser::readProperties(*doc.children().begin(), parent);

    // Byte types keep the low eight bits: 200 becomes 200 - 256 = -56 as a signed byte, and 300
    // becomes 300 - 256 = 44 as an unsigned one.
    EXPECT_EQ(-56, fixedProperty(parent, "b").getValue<Byte>());
    EXPECT_EQ(44, fixedProperty(parent, "u").getValue<UByte>());
    // Text that is no number gives 0 for a byte type, whereas a WordProperty with the same text
    // throws, as the Failures test shows.
    EXPECT_EQ(0, fixedProperty(parent, "bad").getValue<UByte>());
    EXPECT_EQ(-7, fixedProperty(parent, "w").getValue<Word>());
    EXPECT_EQ(65535, fixedProperty(parent, "uw").getValue<UWord>());
    EXPECT_EQ(-70000, fixedProperty(parent, "l").getValue<Long>());
    EXPECT_EQ(4000000000u, fixedProperty(parent, "ul").getValue<ULong>());
    EXPECT_EQ(-5000000000ll, fixedProperty(parent, "l64").getValue<Long64>());
    EXPECT_EQ(18000000000000000000ull, fixedProperty(parent, "ul64").getValue<ULong64>());
    EXPECT_EQ(1.5f, fixedProperty(parent, "f").getValue<Float32>());
    EXPECT_EQ(-2.25, fixedProperty(parent, "d").getValue<Float64>());
    EXPECT_EQ(OxaString("text"), fixedProperty(parent, "s").getValue<OxaString>());
    EXPECT_EQ(OxaString("plain"), fixedProperty(parent, "p").getValue<OxaString>());
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_EQ(OxaBlock(bytes, 3), fixedProperty(parent, "blk").getValue<OxaBlock>());
    // Without a script no child definition is made.
    EXPECT_TRUE(parent.getChildren().empty());
}

// A script moves the property from the variables to the children and leaves its value at the
// type's default, since the element text is not used.
TEST(PropertyReaderTest, ScriptMakesAScriptedPropertyAndIgnoresTheText)
{
    XmlDocument doc = XmlDocument::parse("<E>"
                                         "<Property Name='n' Script='NumChans * 2'>ignored</Property>"
                                         "<Float32Property Name='g' Script='1.5'/>"
                                         "<BlockProperty Name='b' Script='x'/>"
                                         "</E>");
    OxaObjectStructure parent;
    CParser::readProperties(*doc.children().begin(), parent);

    EXPECT_TRUE(parent.variables().empty());
    // Stops the test on a wrong count, as the indexes below would otherwise run past the end.
    ASSERT_EQ(3u, parent.getChildren().size());
    // The children keep document order, and the cast succeeds only if the definition's value type
    // matches the element name.
    const auto* text = dynamic_cast<PropertyInstanceDefinition<OxaString>*>(parent.getChildren()[0]);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(OxaString("n"), text->getName());
    EXPECT_EQ(OxaString("NumChans * 2"), text->getScript());
    EXPECT_TRUE(text->hasScript());
    EXPECT_EQ(OxaString(), text->getValue());
    const auto* number = dynamic_cast<PropertyInstanceDefinition<Float32>*>(parent.getChildren()[1]);
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(0.0f, number->getValue());
    const auto* block = dynamic_cast<PropertyInstanceDefinition<OxaBlock>*>(parent.getChildren()[2]);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(block->getValue().empty());
}

// A string property keeps line breaks and the characters of <2> just as CDATA holds them. A block
// is read up to the first line break, so "4 5" gives two bytes and "6 7" is dropped.
TEST(PropertyReaderTest, CDataTextKeepsItsLinesWhileABlockTakesTheFirst)
{
    XmlDocument doc = XmlDocument::parse("<E>"
                                         "<Property Name='cmds'><![CDATA[set a 1\nset b <2>\n]]></Property>"
                                         "<BlockProperty Name='blk'><![CDATA[4 5\n6 7]]></BlockProperty>"
                                         "</E>");
    OxaObjectStructure parent;
    CParser::readProperties(*doc.children().begin(), parent);
    EXPECT_EQ(OxaString("set a 1\nset b <2>\n"), fixedProperty(parent, "cmds").getValue<OxaString>());
    const unsigned char bytes[] = {4, 5};
    EXPECT_EQ(OxaBlock(bytes, 2), fixedProperty(parent, "blk").getValue<OxaBlock>());
}

// Element names must match exactly: neither PropertyValue nor the lower-case property is taken,
// and neither causes an error. Of two properties named n the later one wins, leaving one entry
// with the value 2.
TEST(PropertyReaderTest, OtherElementsAreSkippedAndALaterPropertyReplaces)
{
    XmlDocument doc = XmlDocument::parse("<E>"
                                         "<PropertyValue Name='x'>1</PropertyValue>"
                                         "<property Name='y'>1</property>"
                                         "<LongProperty Name='n'>1</LongProperty>"
                                         "<LongProperty Name='n'>2</LongProperty>"
                                         "</E>");
    OxaObjectStructure parent;
    CParser::readProperties(*doc.children().begin(), parent);
    ASSERT_EQ(1u, parent.variables().size());
    EXPECT_EQ(2, fixedProperty(parent, "n").getValue<Long>());

    const XmlElement other = (*doc.children().begin()).firstChild("PropertyValue");
    // The return value tells whether the element was a property at all, so a caller can go on to
    // treat it as something else.
    EXPECT_FALSE(CParser::readProperty(other, parent));
    EXPECT_TRUE(CParser::readProperty((*doc.children().begin()).firstChild("LongProperty"), parent));
}

// Three inputs fail: text that does not convert, a missing Name and a missing text. Where the
// wording is not fixed, the test only asks that the message mention the attribute or element
// concerned.
TEST(PropertyReaderTest, Failures)
{
    EXPECT_EQ(0u, readFailure("<WordProperty Name='w'>abc</WordProperty>").find("Could not convert \"abc\""));
    EXPECT_NE(std::string::npos, readFailure("<Property>x</Property>").find("Name"));
    EXPECT_NE(std::string::npos, readFailure("<LongProperty Name='n'/>").find("LongProperty"));
    // The same element without text fails one line earlier; a Script attribute lifts the need for
    // text.
    EXPECT_EQ("<no failure>", readFailure("<LongProperty Name='n' Script='1'/>"));
}

} // namespace

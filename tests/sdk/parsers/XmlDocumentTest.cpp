/*
 * Checks how XML text, from a file or from a string, becomes a document whose elements report
 * their names, line numbers, attributes and text. A test starts with load or parse, takes a
 * top-level element by name and goes down from there. Lenient input such as an unquoted attribute
 * value must load, while text without an element, an unclosed tag or mismatched quotes must end in
 * XmlException.
 */
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Kst::XmlDocument;
using Kst::XmlElement;
using Kst::XmlException;

const std::string kLenientFile = std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/lenient.xml";

// Takes direct children only, in document order and with repeats kept, so one comparison checks
// order and number; no children gives an empty vector.
std::vector<std::string> childNames(const XmlElement& element)
{
    std::vector<std::string> names;
    for (XmlElement child : element.children())
        names.push_back(child.name());
    return names;
}

TEST(XmlDocumentTest, LenientFileLoadsWithItsValuesAsWritten)
{
    XmlDocument doc = XmlDocument::load(kLenientFile);
    EXPECT_EQ(doc.source(), kLenientFile);

    XmlElement root = doc.firstChild("ProcessingObject");
    EXPECT_EQ(root.line(), 3);
    EXPECT_EQ(root.attribute<std::string>("ClassID"), "01700");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"StateVariable", "StateVariable", "Property"}));

    // it++ hands out the current child and then steps on, so the three reads follow document order
    // and the last must leave the iterator at end().
    auto it = root.children().begin();
    XmlElement angle = *it++;
    EXPECT_EQ(angle.line(), 5);
    EXPECT_EQ(angle.attribute<std::uint16_t>("ID"), 1);
    EXPECT_EQ(angle.attribute<std::string>("InPreset"), "false");
    EXPECT_EQ(angle.attribute<double>("Min"), 0.0);
    // Read as text, since a numeric read stops at the first character that does not belong and
    // would hide a slash taken into the value.
    EXPECT_EQ(angle.attribute<std::string>("Max"), "360.0");
    EXPECT_TRUE(childNames(angle).empty()); // "/>" after the unquoted value closed it

    XmlElement level = *it++;
    EXPECT_EQ(level.line(), 6);
    EXPECT_EQ(level.attribute<std::string>("Script"), "sv<16.0");
    EXPECT_EQ(level.attribute<std::string>("Condition"), "n < 4");
    EXPECT_EQ(childNames(level), (std::vector<std::string>{"Enum", "Enum"}));
    EXPECT_EQ(level.firstChild("Enum").text(), "Low");
    EXPECT_EQ(level.firstChild("Enum").line(), 8);

    XmlElement property = *it++;
    // The line break must survive here, unlike in the plain text of the Spaced element in
    // XmlElementTest.
    EXPECT_EQ(property.text(), "set a 1\nset b 2");
    EXPECT_EQ(it, root.children().end());
}

TEST(XmlDocumentTest, LenientFormsParseFromText)
{
    // A double hyphen inside a comment must not end it; only the full closing mark does. B has a
    // value without quotes and C a raw < inside one.
    XmlDocument doc = XmlDocument::parse("<A><!-- x -- y --><B Max=360.0/><C V='a<b'/></A>");
    XmlElement a = doc.firstChild("A");
    EXPECT_EQ(a.firstChild("B").attribute<double>("Max"), 360.0);
    EXPECT_EQ(a.firstChild("C").attribute<std::string>("V"), "a<b");
    EXPECT_EQ(a.line(), 1);
}

TEST(XmlDocumentTest, LinesCountWindowsLineEnds)
{
    XmlDocument doc = XmlDocument::parse("<A>\r\n<B/>\r\n\r\n<C/>\r\n</A>\r\n");
    EXPECT_EQ(doc.firstChild("A").firstChild("B").line(), 2);
    EXPECT_EQ(doc.firstChild("A").firstChild("C").line(), 4);
}

TEST(XmlDocumentTest, UnreadableDocumentsFail)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"comment only", "<!-- nothing -->"},
        {"unclosed", "<A><B></A>"},
        {"mismatched quote", "<A V=\"x'/>"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(XmlDocument::parse(c.text), XmlException) << c.what;
    }
    EXPECT_THROW(XmlDocument::load(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/no-such-file.xml"), XmlException);
}

TEST(XmlDocumentTest, LoadErrorNamesTheFile)
{
    const std::string path = std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/no-such-file.xml";
    try {
        XmlDocument::load(path);
        // Reached only when load does not throw; without it the test would pass with nothing
        // checked.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(XmlDocumentTest, TopLevelElementByName)
{
    XmlDocument doc = XmlDocument::parse("<!-- c --><VirtualDevice/>");
    // The two lookups differ when nothing matches: findChild gives a null element, firstChild
    // throws.
    EXPECT_TRUE(doc.findChild("ProcessingObject").isNull());
    EXPECT_EQ(doc.firstChild("VirtualDevice").name(), "VirtualDevice");
    EXPECT_THROW(doc.firstChild("ProcessingObject"), XmlException);
    EXPECT_EQ(std::distance(doc.children().begin(), doc.children().end()), 1);
}

TEST(XmlDocumentTest, DocumentMovesKeepElementsValid)
{
    XmlDocument first = XmlDocument::parse("<A X=\"1\"/>");
    XmlElement a = first.firstChild("A");
    // The element was taken before the move, so it must stay readable and equal the one reached
    // through the new owner.
    XmlDocument second = std::move(first);
    EXPECT_EQ(a.attribute<int>("X"), 1);
    EXPECT_EQ(second.firstChild("A"), a);
}

} // namespace

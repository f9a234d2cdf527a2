/*
 * Checks how values, attributes, text and children are read from XML elements. For conversions,
 * readAs wraps an input in a small document, reads it back as the wanted type and renders the
 * outcome as a string, so that one table can hold rows of different types. The other tests parse
 * their own literals and cover missing or unreadable data: required reads throw, while optional
 * ones answer with false, a default or null.
 */
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Kst::XmlDocument;
using Kst::XmlElement;
using Kst::XmlException;

// Reads attribute V and the text of <E V="text">text</E> as T and renders the
// result, or "fail: " with the message.
template <typename T>
std::string readAs(const std::string& text)
{
    std::string escaped;
    // In element text a raw < would open a tag, so it is escaped there, while the attribute gets
    // the text as it is. Other special characters are not handled: a double quote in a new row
    // would end the attribute early.
    for (char c : text)
        escaped += c == '<' ? std::string("&lt;") : std::string(1, c);
    XmlDocument doc = XmlDocument::parse("<E V=\"" + text + "\">" + escaped + "</E>");
    XmlElement e = doc.firstChild("E");
    try {
        // For an input that cannot be converted this read throws first, so the message compared in
        // the table comes from the attribute and the text read is not reached.
        T fromAttribute = e.attribute<T>("V");
        if (!text.empty()) { // an empty element has no text at all
            T fromText = e.text<T>();
            EXPECT_EQ(fromAttribute, fromText) << text;
        }
        // The branch is chosen at compile time because std::to_string has no overload for strings.
        // It promotes the byte types to int, so they print as numbers and not as characters, and
        // it gives floating values six decimals, hence 2.500000.
        if constexpr (std::is_same_v<T, std::string>)
            return fromAttribute;
        else
            return std::to_string(fromAttribute);
    } catch (const XmlException& ex) {
        return std::string("fail: ") + ex.what();
    }
}

struct ConversionCase
{
    const char* type;
    // std::function gives the readAs instances one common type, so rows for different value types
    // fit in one vector.
    std::function<std::string(const std::string&)> read;
    std::string text;
    std::string expected; // "fail" when the conversion must fail
};

TEST(XmlElementTest, ValueTextConversions)
{
    // The byte types wrap instead of failing: 200 - 256 = -56 and 300 - 256 = 44, and text without
    // a number gives 0. The wider types fail on a value out of range, such as 40000 for Word, and
    // on text that does not start with a number. Trailing characters are ignored, so 10abc reads
    // as 10.
    const std::vector<ConversionCase> cases = {
        {"Byte", readAs<std::int8_t>, "200", "-56"},
        {"Byte", readAs<std::int8_t>, "-1", "-1"},
        {"Byte", readAs<std::int8_t>, "abc", "0"},
        {"Byte", readAs<std::int8_t>, "", "0"},
        {"UByte", readAs<std::uint8_t>, "300", "44"},
        {"UByte", readAs<std::uint8_t>, "255", "255"},
        {"UByte", readAs<std::uint8_t>, "abc", "0"},
        {"Word", readAs<std::int16_t>, "-32768", "-32768"},
        {"Word", readAs<std::int16_t>, "40000", "fail"},
        {"Word", readAs<std::int16_t>, "abc", "fail"},
        {"UWord", readAs<std::uint16_t>, "65535", "65535"},
        {"UWord", readAs<std::uint16_t>, "65536", "fail"},
        {"Long", readAs<std::int32_t>, "10abc", "10"},
        {"Long", readAs<std::int32_t>, " 7", "7"},
        {"Long", readAs<std::int32_t>, "", "fail"},
        {"Long", readAs<std::int32_t>, "2147483648", "fail"},
        {"ULong", readAs<std::uint32_t>, "4294967295", "4294967295"},
        {"ULong", readAs<std::uint32_t>, "x1", "fail"},
        {"Long64", readAs<std::int64_t>, "-9223372036854775808", "-9223372036854775808"},
        {"ULong64", readAs<std::uint64_t>, "18446744073709551615", "18446744073709551615"},
        {"ULong64", readAs<std::uint64_t>, "18446744073709551616", "fail"},
        {"Float32", readAs<float>, "2.5", "2.500000"},
        {"Float32", readAs<float>, "1e99", "fail"},
        {"Float64", readAs<double>, "-0.25dB", "-0.250000"},
        {"Float64", readAs<double>, "dB", "fail"},
        {"String", readAs<std::string>, "a < b", "a < b"},
    };
    for (const ConversionCase& c : cases) {
        const std::string got = c.read(c.text);
        if (c.expected == "fail") {
            // Only the start of the message is fixed; what follows the quoted input may vary.
            // substr cuts at the end of a shorter result, so a wrong outcome shows as a mismatch.
            const std::string prefix = "fail: Could not convert \"" + c.text + "\"";
            EXPECT_EQ(got.substr(0, prefix.size()), prefix) << c.type << " " << c.text;
        } else {
            EXPECT_EQ(got, c.expected) << c.type << " " << c.text;
        }
    }
}

TEST(XmlElementTest, FailedConversionLeavesTheTargetUnchanged)
{
    XmlDocument doc = XmlDocument::parse("<E V=\"abc\"/>");
    std::int32_t value = 5;
    // Passing false excuses a missing attribute only. One that is present but unreadable still
    // throws, and the 5 must not be overwritten on the way.
    EXPECT_THROW(doc.firstChild("E").getAttribute("V", value, false), XmlException);
    EXPECT_EQ(value, 5);
}

TEST(XmlElementTest, RequiredAndOptionalAttributes)
{
    XmlDocument doc = XmlDocument::parse("<E Alias=\"\" N=\"3\"/>");
    XmlElement e = doc.firstChild("E");

    EXPECT_TRUE(e.hasAttribute("Alias"));
    EXPECT_FALSE(e.hasAttribute("alias")); // names are case-sensitive
    // An empty value counts as present and satisfies a required read.
    EXPECT_EQ(e.attribute<std::string>("Alias"), "");

    int value = 9;
    // An absent optional attribute is reported by the return value, and the caller's 9 stays as a
    // default.
    EXPECT_FALSE(e.getAttribute("Missing", value, false));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(e.getAttribute("N", value, false));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(e.attributeOr<int>("Missing", 42), 42);
    EXPECT_EQ(e.attributeOr<int>("N", 42), 3);
    EXPECT_EQ(e.findAttributeText("Missing"), nullptr);

    try {
        e.attribute<int>("Missing");
        FAIL() << "no exception";
    } catch (const std::exception& ex) { // the layer's exception is a std::exception
        const std::string message = ex.what();
        EXPECT_NE(message.find("Missing"), std::string::npos) << message;
    }
}

TEST(XmlElementTest, AttributesInDocumentOrder)
{
    // The names are out of alphabetical order, so sorting would show. The three values are
    // double-quoted, single-quoted and bare.
    XmlDocument doc = XmlDocument::parse("<E Z=\"1\" A='two' M=3/>");
    std::vector<std::string> seen;
    for (const Kst::XmlAttribute& a : doc.firstChild("E").attributes())
        seen.push_back(a.name() + "=" + a.value());
    EXPECT_EQ(seen, (std::vector<std::string>{"Z=1", "A=two", "M=3"}));
}

TEST(XmlElementTest, ElementText)
{
    XmlDocument doc = XmlDocument::parse("<R>\n"
                                         "<Empty/>\n"
                                         "<Pair></Pair>\n"
                                         "<Commented><!-- why -->12</Commented>\n"
                                         "<Nested><X/>text</Nested>\n"
                                         "<Spaced>  a   b\n c  </Spaced>\n"
                                         "</R>");
    XmlElement r = doc.firstChild("R");

    EXPECT_THROW(r.firstChild("Empty").text(), XmlException);
    EXPECT_THROW(r.firstChild("Pair").text(), XmlException);
    std::string kept = "kept";
    // With false, missing text gives a false result and leaves the target alone, where text()
    // throws.
    EXPECT_FALSE(r.firstChild("Empty").getText(kept, false));
    EXPECT_EQ(kept, "kept");

    EXPECT_EQ(r.firstChild("Commented").text<int>(), 12);
    // A comment ahead of the text is skipped, as in Commented, but a child element ahead of it
    // means that no text is found.
    EXPECT_EQ(r.firstChild("Nested").findText(), nullptr);
    EXPECT_EQ(r.firstChild("Spaced").text(), "a b c"); // plain text has its white space condensed
    EXPECT_EQ(r.firstChild("Spaced").line(), 6);
}

TEST(XmlElementTest, ChildLookupAndIteration)
{
    XmlDocument doc = XmlDocument::parse("<R>text<A/><!-- c --><B I=\"1\"/><?pi x?><B I=\"2\"/></R>");
    XmlElement r = doc.firstChild("R");

    std::vector<std::string> names;
    for (XmlElement child : r.children())
        names.push_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "B"}));

    EXPECT_EQ(r.firstChild("B").attribute<int>("I"), 1);
    EXPECT_TRUE(r.findChild("C").isNull());
    EXPECT_FALSE(r.findChild("C"));
    EXPECT_THROW(r.firstChild("C"), XmlException);
    EXPECT_TRUE(r.firstChild("A").findChild("B").isNull()); // only direct children

    // A default-built element refers to nothing, so asking for its name must throw.
    XmlElement none;
    EXPECT_THROW(none.name(), XmlException);
}

} // namespace

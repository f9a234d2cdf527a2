/*
 * Covers the stream operators that print and read value types as text, and the XML accessors for
 * the same types. Failure takes two forms that callers must tell apart: a number outside the byte
 * range throws, while text that is no number only sets the fail state of the stream. Block
 * extraction does neither and takes a whole line. In the XML test, text that cannot be converted
 * surfaces as an XmlException.
 */
#include "values/ValueTextOperators.h"

#include "base/Exceptions.h"
#include "parsers/XmlDocument.h"
#include "values/OxaString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Kst {
namespace {

// The operators live in namespace Kst; the tests call them from there, as the
// readers do.

template <typename T>
std::string print(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Builds the full message, so the tests also check that the offending number is quoted.
std::string byteError(const std::string& number)
{
    return "Could not convert \"" + number + "\" to target type";
}

TEST(ValueTextOperatorsTest, ByteExtractionChecksTheRange)
{
    struct Case
    {
        std::string text;
        int expected; // when message is empty
        std::string message; // the exception's text, if any
    };
    const Case unsignedCases[] = {{"255", 255, ""}, {"0", 0, ""}, {"300", 0, byteError("300")}};
    for (const Case& c : unsignedCases) {
        std::istringstream in(c.text);
        unsigned char value = 7;
        // An empty message marks a row that must succeed; otherwise expected is unused and the
        // exception text is compared.
        if (c.message.empty()) {
            in >> value;
            EXPECT_EQ(value, c.expected) << c.text;
        } else {
            try {
                in >> value;
                FAIL() << c.text;
            } catch (const KstException& ex) {
                EXPECT_EQ(std::string(ex.what()), c.message);
            }
        }
    }
    // 200 fits the unsigned byte but not the signed one, so the limits must follow the target type
    // and not the width alone.
    const Case signedCases[] = {
        {"-128", -128, ""}, {"127", 127, ""}, {"-129", 0, byteError("-129")}, {"200", 0, byteError("200")}};
    for (const Case& c : signedCases) {
        std::istringstream in(c.text);
        signed char value = 7;
        if (c.message.empty()) {
            in >> value;
            EXPECT_EQ(value, c.expected) << c.text;
        } else {
            try {
                in >> value;
                FAIL() << c.text;
            } catch (const KstException& ex) {
                EXPECT_EQ(std::string(ex.what()), c.message);
            }
        }
    }
    // Text that is not a number raises no exception: the stream fails and the variable keeps its
    // 7.
    std::istringstream notNumber("x");
    unsigned char value = 7;
    notNumber >> value;
    EXPECT_TRUE(notNumber.fail());
    EXPECT_EQ(value, 7);
}

TEST(ValueTextOperatorsTest, InsertionForms)
{
    // The standard operators would print these two as characters, so the expected digits prove
    // that the overloads in Kst are chosen.
    EXPECT_EQ(print(static_cast<unsigned char>(200)), "200");
    EXPECT_EQ(print(static_cast<signed char>(-56)), "-56");
    EXPECT_EQ(print(OxaUnits(2.5)), "2.5");
    EXPECT_EQ(print(OxaPercent(-12.25)), "-12.25");
    EXPECT_EQ(print(OxaError(4000000000u)), "4000000000");

    std::ostringstream fixed; // the stream's floating format applies
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << OxaUnits(1.0) << ' ' << OxaPercent(50.0);
    EXPECT_EQ(fixed.str(), "1.00 50.00");
}

TEST(ValueTextOperatorsTest, BlockExtractionReadsOneLineAndNeverFails)
{
    std::istringstream in("1 2 3\n4");
    OxaBlock block;
    in >> block;
    // The newline ends the read before the end of input is met, so no state bit is set. It is also
    // consumed, or the second read would find an empty line.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(block, OxaBlock(ByteString{1, 2, 3}));

    OxaBlock second;
    in >> second;
    EXPECT_EQ(second, OxaBlock(ByteString{4}));

    std::istringstream empty("");
    OxaBlock none;
    empty >> none;
    // Only the fail bit is checked, since reading an empty stream may still set the end-of-file
    // bit. An empty line is a valid empty block.
    EXPECT_FALSE(empty.fail());
    EXPECT_TRUE(none.empty());
}

TEST(ValueTextOperatorsTest, UnitsPercentAndErrorExtraction)
{
    std::istringstream in("-3.5 50 7");
    OxaUnits units;
    OxaPercent percent;
    // The three reads share one stream, so each must stop at the blank and leave the rest for the
    // next.
    OxaError error;
    in >> units >> percent >> error;
    EXPECT_EQ(units.getValue(), -3.5);
    EXPECT_EQ(percent.getValue(), 50.0);
    EXPECT_EQ(error.getValue(), 7u);

    std::istringstream bad("abc");
    // A failed read must not overwrite the old value with zero.
    OxaUnits kept(1.5);
    bad >> kept;
    EXPECT_TRUE(bad.fail());
    EXPECT_EQ(kept.getValue(), 1.5);
}

TEST(ValueTextOperatorsTest, XmlTextOfSdkValueTypes)
{
    // The text of B spans two lines inside CDATA, which keeps the newline, while its attribute has
    // one line. P pairs usable text with an unusable attribute, so the two sources can be seen to
    // be read separately.
    XmlDocument doc = XmlDocument::parse("<R>"
                                         "<B V=\"1 2\"><![CDATA[1 2\n3]]></B>"
                                         "<U V=\"-3.5\">-3.5</U>"
                                         "<P V=\"abc\">50</P>"
                                         "<S V=\"a  b\"/>"
                                         "</R>");
    XmlElement r = doc.firstChild("R");

    EXPECT_EQ(r.firstChild("B").text<OxaBlock>(), OxaBlock(ByteString{1, 2})); // first line only
    EXPECT_EQ(r.firstChild("B").attribute<OxaBlock>("V"), OxaBlock(ByteString{1, 2}));
    EXPECT_EQ(r.firstChild("U").attribute<OxaUnits>("V").getValue(), -3.5);
    EXPECT_EQ(r.firstChild("U").text<OxaUnits>().getValue(), -3.5);
    EXPECT_EQ(r.firstChild("P").text<OxaPercent>().getValue(), 50.0);
    try {
        r.firstChild("P").attribute<OxaPercent>("V");
        FAIL() << "no exception";
    } catch (const XmlException& ex) {
        // rfind with position 0 matches only at the start, so the message may go on after the
        // quoted text.
        EXPECT_EQ(std::string(ex.what()).rfind("Could not convert \"abc\"", 0), 0u) << ex.what();
    }
    // Both inner blanks must survive; reading a string with the usual stream extraction would stop
    // after "a".
    EXPECT_EQ(r.firstChild("S").attribute<OxaString>("V"), "a  b");
}

} // namespace
} // namespace Kst

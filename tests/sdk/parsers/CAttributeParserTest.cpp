#include "parsers/CAttributeParser.h"

#include "base/Exceptions.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/XmlDocument.h"
#include "values/OxaBlock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Kst;

XmlElement rootOf(std::optional<XmlDocument>& document, const std::string& text)
{
    document.emplace(XmlDocument::parse("<Root>\n" + text + "\n</Root>"));
    return document->firstChild("Root");
}

// Turns the outcome of a read into a string: the exception text, or "no failure" when the read
// succeeds, so a comparison shows what went wrong. Only KstException is caught; another exception
// type ends the test.
template <typename T>
std::string attributeFailure(const std::string& element)
{
    std::optional<XmlDocument> document;
    const XmlElement root = rootOf(document, element);
    OxaObjectStructure parent;
    try {
        CAttributeParser::readAttribute<T>(*root.children().begin(), parent);
    } catch (const KstException& error) {
        // A refused definition must leave no half-built child in the parent.
        EXPECT_EQ(parent.getChildren().size(), 0u);
        return error.what();
    }
    return "no failure";
}

// Needs a parent without children, because it expects exactly one child after the read and returns
// child 0. The pointer comes from the parent's own list, so use it only while that parent lives.
template <typename T>
AttributeDefinition<T>* readOne(std::optional<XmlDocument>& document, OxaObjectStructure& parent,
                                const std::string& element)
{
    const XmlElement root = rootOf(document, element);
    CAttributeParser::readAttribute<T>(*root.children().begin(), parent);
    EXPECT_EQ(parent.getChildren().size(), 1u);
    // Yields null when the child was built for another value type, which is why callers test the
    // pointer before using it.
    return dynamic_cast<AttributeDefinition<T>*>(parent.getChildren().at(0));
}

TEST(CAttributeParserTest, ReadsDefinitionsOfSeveralTypes)
{
    std::optional<XmlDocument> document;
    OxaObjectStructure parent;
    auto* chans = readOne<unsigned char>(document, parent,
                                         "<UByteAttribute ID=\"32768\" Name=\"NumChans\" Min=\"1\" Max=\"6\""
                                         " Default=\"1\" Condition=\"c\"/>");
    ASSERT_NE(chans, nullptr);
    EXPECT_EQ(chans->getId(), 32768);
    EXPECT_EQ(chans->getName(), "NumChans");
    EXPECT_EQ(chans->getMin(), 1);
    EXPECT_EQ(chans->getMax(), 6);
    EXPECT_EQ(chans->getDefault(), 1);
    EXPECT_EQ(chans->getCondition(), "c");
    EXPECT_EQ(chans->getLocation(), "@ LINE : 2");

    // A new structure for each read keeps the one-child check in readOne valid.
    OxaObjectStructure strings;
    auto* route = readOne<OxaString>(
        document, strings, "<StringAttribute ID=\"32769\" Name=\"RouteMix\" Min=\"\" Max=\"\" Default=\"A\"/>");
    ASSERT_NE(route, nullptr);
    // An empty Min or Max is a value for strings, not a missing part. The default "A" sorts after
    // the empty maximum and is still accepted, so no range check applies here.
    EXPECT_EQ(route->getMin(), "");
    EXPECT_EQ(route->getMax(), "");
    EXPECT_EQ(route->getDefault(), "A");

    OxaObjectStructure floats;
    auto* level = readOne<float>(document, floats,
                                 "<Float32Attribute ID=\"1\" Name=\"L\" Min=\"0.0\" Max=\"1000.0\" Default=\"10.0\"/>");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getMin(), 0.0f);
    EXPECT_FLOAT_EQ(level->getMax(), 1000.0f);
    EXPECT_FLOAT_EQ(level->getDefault(), 10.0f);

    // Min 9 lies above Max 1 and the definition is still accepted: long long values get no range
    // check, unlike the unsigned char case with 5 and 1 in the next test.
    OxaObjectStructure longs;
    auto* wide =
        readOne<long long>(document, longs, "<Long64Attribute ID=\"1\" Name=\"W\" Min=\"9\" Max=\"1\" Default=\"0\"/>");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getMin(), 9);

    // The limits are inclusive: 3 as minimum, maximum and default passes.
    OxaObjectStructure equal;
    EXPECT_NE(
        (readOne<short>(document, equal, "<WordAttribute ID=\"1\" Name=\"E\" Min=\"3\" Max=\"3\" Default=\"3\"/>")),
        nullptr);
}

TEST(CAttributeParserTest, RangeChecksAndMissingParts)
{
    // The default 1 is also below the minimum 5, but the message reports minimum against maximum,
    // so that pair is compared first.
    EXPECT_EQ(attributeFailure<unsigned char>(
                  "<UByteAttribute ID=\"32768\" Name=\"NumChans\" Min=\"5\" Max=\"1\" Default=\"1\"/>"),
              "Attribute ID 32768, name NumChans minimum value 5 more than maximum 1\n\n@ LINE : 2");
    // The byte values must appear as the numbers 0 and 1, not as characters.
    EXPECT_EQ(attributeFailure<unsigned char>(
                  "<UByteAttribute ID=\"32768\" Name=\"NumChans\" Min=\"1\" Max=\"6\" Default=\"0\"/>"),
              "Attribute ID 32768, name NumChans default value 0 less than minimum 1\n\n@ LINE : 2");
    EXPECT_EQ(attributeFailure<float>("<Float32Attribute ID=\"7\" Name=\"F\" Min=\"0\" Max=\"1.5\" Default=\"2.25\"/>"),
              "Attribute ID 7, name F default value 2.25 more than maximum 1.5\n\n@ LINE : 2");
    // An empty name counts as not provided, although the attribute is present in the element.
    EXPECT_EQ(
        attributeFailure<unsigned char>("<UByteAttribute ID=\"32768\" Name=\"\" Min=\"1\" Max=\"6\" Default=\"1\"/>"),
        "Attribute ID: 32768, not all resources provided\n@ LINE : 2");
    // 70000 doesn't fit the ID type, while 32768 above does. Comparing rfind from position 0 with
    // 0 is a "starts with" test that leaves the rest of the message open.
    EXPECT_EQ(
        attributeFailure<unsigned char>("<UByteAttribute ID=\"70000\" Name=\"N\" Min=\"1\" Max=\"6\" Default=\"1\"/>")
            .rfind("Could not convert \"70000\"", 0),
        0u);
    // Each element lacks one attribute: Default, then Min, then ID. The others may be empty, so it
    // is absence that fails here, not emptiness.
    for (const char* missing : {"<StringAttribute ID=\"1\" Name=\"N\" Min=\"\" Max=\"\"/>",
                                "<StringAttribute ID=\"1\" Name=\"N\" Max=\"\" Default=\"\"/>",
                                "<StringAttribute Name=\"N\" Min=\"\" Max=\"\" Default=\"\"/>"}) {
        const std::string message = attributeFailure<OxaString>(missing);
        EXPECT_NE(message, "no failure") << missing;
        EXPECT_NE(message.find("\n@ LINE : 2"), std::string::npos) << missing;
    }
    // An enum child without text fails the whole attribute, and the helper confirms that nothing
    // was added to the parent.
    EXPECT_NE(attributeFailure<int>("<LongAttribute ID=\"1\" Name=\"N\" Min=\"0\" Max=\"1\" Default=\"0\"><Enum/>"
                                    "</LongAttribute>"),
              "no failure");
}

TEST(CAttributeParserTest, EnumChildrenInDocumentOrder)
{
    std::optional<XmlDocument> document;
    OxaObjectStructure parent;
    auto* mode = readOne<unsigned char>(
        document, parent,
        "<UByteAttribute ID=\"1\" Name=\"Mode\" Min=\"0\" Max=\"2\" Default=\"0\">\n"
        "<Enum>Off</Enum>\n<Property Name=\"Units\">dB</Property>\n<Enum>On</Enum>\n<Enum>Auto</Enum>\n"
        "</UByteAttribute>");
    ASSERT_NE(mode, nullptr);
    std::vector<std::string> texts;
    std::vector<std::string> locations;
    for (StructureMember* child : mode->getChildren()) {
        auto* item = dynamic_cast<EnumDefinition*>(child);
        ASSERT_NE(item, nullptr);
        texts.push_back(item->getText());
        locations.push_back(item->getLocation());
    }
    EXPECT_EQ(texts, std::vector<std::string>({"Off", "On", "Auto"}));
    EXPECT_EQ(locations, std::vector<std::string>({"@ LINE : 3", "@ LINE : 5", "@ LINE : 6"}));
    // The property is no child of the definition; it becomes an attribute value that is looked up
    // by its name.
    EXPECT_EQ(mode->getAttributeValues().size(), 1u);
    EXPECT_EQ(mode->getAttributeValue("Units", OxaValue()).getValue<OxaString>(), "dB");
}

TEST(CAttributeParserTest, AttributeValuesByIdOrNameWithPrecedence)
{
    std::optional<XmlDocument> document;
    const XmlElement instance = rootOf(document, "<AttributeValue Name=\"NumChans\">4</AttributeValue>\n"
                                                 "<UByteAttributeValue Name=\"NumChans\">3</UByteAttributeValue>\n"
                                                 "<AttributeValue ID=\"5\" Name=\"Both\">x</AttributeValue>\n"
                                                 "<Float32AttributeValue ID=\"6\">2.5</Float32AttributeValue>\n"
                                                 "<BlockAttributeValue Name=\"B\">1 2 3</BlockAttributeValue>\n"
                                                 "<AttributeValue Name=\"Class_Name\">zelGate</AttributeValue>\n"
                                                 "<Misspelt Name=\"M\">1</Misspelt>");
    OxaObjectSettings settings;
    CAttributeParser::readAttributeValues(instance, settings);

    OxaValue value;
    ASSERT_TRUE(settings.getAttributeValue(OxaString("NumChans"), value));
    EXPECT_EQ(value.getType(), OxaType::String);
    EXPECT_EQ(value.getValue<OxaString>(), "4");
    EXPECT_EQ(value.getText(), "@ LINE : 2");
    // With both an ID and a name given, the value is stored under the ID alone, so the lookup by
    // "Both" finds nothing.
    ASSERT_TRUE(settings.getAttributeValue(UWord(5), value));
    EXPECT_EQ(value.getValue<OxaString>(), "x");
    EXPECT_FALSE(settings.getAttributeValue(OxaString("Both"), value));
    ASSERT_TRUE(settings.getAttributeValue(UWord(6), value));
    EXPECT_FLOAT_EQ(value.getValue<float>(), 2.5f);
    EXPECT_EQ(value.getText(), "@ LINE : 5");
    ASSERT_TRUE(settings.getAttributeValue(OxaString("B"), value));
    EXPECT_EQ(value.getValue<OxaBlock>().size(), 3u);
    ASSERT_TRUE(settings.getAttributeValue(OxaString("Class_Name"), value));
    // An element with an unknown name is skipped without an exception.
    EXPECT_FALSE(settings.getAttributeValue(OxaString("M"), value));
    // Of seven elements, the second NumChans and the misspelt one leave no entry, which gives 5.
    EXPECT_EQ(settings.getAttributeValues().size(), 5u);
}

TEST(CAttributeParserTest, AttributeValueErrorsKeepEarlierValues)
{
    struct Case
    {
        const char* element;
        const char* expectedInMessage;
    };
    const std::vector<Case> cases = {
        {"<AttributeValue Name=\"N\"/>", "\n@ LINE : 3"},
        {"<AttributeValue>1</AttributeValue>", "Name"},
        {"<WordAttributeValue Name=\"N\">abc</WordAttributeValue>", "Could not convert \"abc\""},
        {"<AttributeValue ID=\"x\">1</AttributeValue>", "Could not convert \"x\""},
    };
    for (const Case& c : cases) {
        std::optional<XmlDocument> document;
        const XmlElement instance =
            rootOf(document, std::string("<ByteAttributeValue Name=\"Kept\">1</ByteAttributeValue>\n") + c.element);
        OxaObjectSettings settings;
        try {
            CAttributeParser::readAttributeValues(instance, settings);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.element;
        } catch (const KstException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
            EXPECT_NE(message.find("@ LINE : 3"), std::string::npos) << message;
        }
        // Values go into the settings as they are read and aren't rolled back, so a caller that
        // catches the exception still finds the earlier ones.
        OxaValue kept;
        EXPECT_TRUE(settings.getAttributeValue(OxaString("Kept"), kept)) << c.element;
    }
}

} // namespace

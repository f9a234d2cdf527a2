/*
 * Feeds XML text, design trees, class definitions and device abstractions at or past the reader
 * caps, and checks that the excess ends in an exception instead of deep recursion or a huge
 * expansion. Several tests pair an input exactly at the limit, which must pass, with one a level
 * deeper, which must fail, so an off-by-one in either direction shows. The message of a failure is
 * then searched for the limit and, where the input is XML text, for the line. Tests that need the
 * class and design parsers share a fixture, whose text builder keeps one instance per line to make
 * those lines predictable.
 */
#include "base/ReaderLimits.h"

#include "PODefinitionTestSupport.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "parsers/DeviceDesign.h"
#include "parsers/XmlDocument.h"
#include "parsers/XmlException.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace {

using namespace Kst;
using PODefinitionTest::failureOf;

// Writes the openings first and the closings after them, so a depth of 2 gives
// "<If><If></If></If>" and a depth of 0 gives an empty string.
std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(ReaderLimitsTest, XmlNestedPastTheLimitIsRefusedWithItsLine)
{
    // There is no wrapping element here, so the outermost If is itself level 1 and the limit is
    // met exactly.
    EXPECT_NO_THROW(XmlDocument::parse(nested(ReaderLimits::MaxXmlDepth, "<If>", "</If>")));
    // Deep enough to overflow the stack of a recursive parser.
    const std::string deep = "<A>\n" + nested(20000, "<If>", "</If>") + "</A>";
    const std::string message = failureOf([&] { XmlDocument::parse(deep); });
    EXPECT_NE(message.find("nested deeper than " + std::to_string(ReaderLimits::MaxXmlDepth) + " (line 2)"),
              std::string::npos)
        << message;
    // The message alone does not show the exception's type, so the same text is parsed again.
    EXPECT_THROW(XmlDocument::parse(deep), XmlException);
}

TEST(ReaderLimitsTest, XmlDepthCountsOnlyOpenElements)
{
    // Empty elements, comments, declarations, CDATA and quoted "<" open nothing.
    std::string flat = "<?xml version='1.0'?><A>";
    // At most two elements are open at once. If one of these constructs left a level open on each
    // pass, the count would reach three times the limit.
    for (int i = 0; i < 3 * ReaderLimits::MaxXmlDepth; ++i)
        flat += "<B V='<C>'/><!-- <D> --><![CDATA[<E>]]>";
    flat += "</A>";
    EXPECT_NO_THROW(XmlDocument::parse(flat));
}

class ReaderLimitsDesignTest : public PODefinitionTest::ParserFixture
{
protected:
    std::string design(int depth)
    {
        std::string objects;
        for (int i = 0; i < depth; ++i)
            objects += "<ProcessingObjectInstance ClassID='1701' ID='" + std::to_string(i + 1) + "' Name='G'>\n";
        for (int i = 0; i < depth; ++i)
            objects += "</ProcessingObjectInstance>\n";
        return "<Design Version='1' Name='D'>\n"
               "<VirtualDevice ClassID='1111' ClassName='PresetVD'/>\n"
               "<ProcessingObject ClassID='1701' ClassName='Gain'/>\n"
               "<Device Name='X'>\n<VirtualDeviceInstance ID='1' ClassID='1111' Name='P'>\n"
               + objects + "</VirtualDeviceInstance>\n</Device>\n</Design>\n";
    }

    // Must stay ahead of designParser, which is given its address: members are built in
    // declaration order and destroyed in reverse.
    CPOParser poParser;
    CDesignParser designParser{&poParser};
    std::list<DeviceDesign> designs;
};

TEST_F(ReaderLimitsDesignTest, DesignInstancesNestedPastTheLimitAreRefused)
{
    // Passing here also shows that the enclosing VirtualDeviceInstance does not use up one of the
    // levels.
    designParser.parseText(design(ReaderLimits::MaxNesting), designs);
    ASSERT_EQ(designs.size(), 1u);
    designs.clear();
    const std::string message =
        failureOf([&] { designParser.parseText(design(ReaderLimits::MaxNesting + 1), designs); });
    EXPECT_NE(message.find("Object instances nested deeper than " + std::to_string(ReaderLimits::MaxNesting)),
              std::string::npos)
        << message;
    // The innermost instance's line: six lines of head, one per instance.
    EXPECT_NE(message.find("@ LINE : " + std::to_string(6 + ReaderLimits::MaxNesting)), std::string::npos) << message;
}

TEST_F(ReaderLimitsDesignTest, DesignRecordsNestedPastTheLimitAreRefused)
{
    // These trees are built with addChild, not parsed, so the limit met here is the one kept while
    // reading a record back from the stream.
    for (const int depth : {ReaderLimits::MaxNesting, ReaderLimits::MaxNesting + 1}) {
        DesignObjectInstance top(1, 1701, "G", OxaObjectSettings());
        DesignObjectInstance* inner = &top;
        // The top instance is level 1, so the loop starts at 1: a depth of 3 adds two children,
        // with IDs 2 and 3.
        for (int i = 1; i < depth; ++i)
            inner = &inner->addChild(i + 1, 1701, "G", OxaObjectSettings());
        ByteBufferStream stream;
        // Writing has to succeed even one level past the limit; only the read below is expected to
        // throw.
        stream << top;
        DesignObjectInstance back;
        if (depth <= ReaderLimits::MaxNesting) {
            stream >> back;
            // Nothing left over means the deepest allowed record was read to its end, not cut
            // short.
            EXPECT_EQ(stream.remaining(), 0u);
        } else {
            EXPECT_THROW(stream >> back, KstException);
        }
    }
    // The depth is given back after a failure: a shallow record still reads.
    DesignObjectInstance shallow(1, 1701, "G", OxaObjectSettings());
    ByteBufferStream stream;
    stream << shallow;
    DesignObjectInstance back;
    stream >> back;
    EXPECT_EQ(back.getId(), 1);
}

TEST_F(ReaderLimitsDesignTest, ContainersNestedPastTheLimitAreRefusedWithTheirLine)
{
    const auto definition = [](int classId, int depth) {
        return "<ProcessingObject Version='1' ClassID='" + std::to_string(classId) + "' ClassName='Deep'>\n"
               + nested(depth, "<If Condition='1'>\n", "</If>\n") + "</ProcessingObject>\n";
    };
    CPOClassInfo info;
    EXPECT_NO_THROW(poParser.readBuffer(info, definition(1704, ReaderLimits::MaxNesting)));
    clearRegistries();
    const std::string message =
        failureOf([&] { poParser.readBuffer(info, definition(1705, ReaderLimits::MaxNesting + 1)); });
    EXPECT_NE(message.find("Containers nested deeper than " + std::to_string(ReaderLimits::MaxNesting)),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("LINE : " + std::to_string(ReaderLimits::MaxNesting + 2)), std::string::npos) << message;
}

TEST_F(ReaderLimitsDesignTest, ExpansionPastTheMemberTotalFailsInsteadOfRunningForHours)
{
    struct Case
    {
        const char* what;
        int classId;
        std::string members;
    };
    // The loops contain nothing to create, so their passes have to count towards the total by
    // themselves. In the second case, channel c and band b, counted from 0, give ID 100 + 130c +
    // b. That is 65000 distinct IDs up to 65099, which still fit in 16 bits, so the total is what
    // stops the expansion and not an ID clash.
    const Case cases[] = {
        {"empty loops", 1706, "<Loop NumberScript='2^31'><Loop NumberScript='2^31'/></Loop>"},
        {"state variables", 1707,
         "<PerChannel NumberScript='500' SVIDStart='100' SVIDStep='130'>"
         "<PerBand NumberScript='130' SVIDStart='0' SVIDStep='1'>"
         "<StateVariable ClassName='UBYTE' ID='0' Name='M' Default='0'/></PerBand></PerChannel>"},
    };
    for (const Case& c : cases) {
        const std::string id = std::to_string(c.classId);
        CPOClassInfo info;
        // Reading stores the counts without expanding them, so it must succeed; the failure is
        // expected only from instantiate.
        poParser.readBuffer(info, "<ProcessingObject Version='1' ClassID='" + id + "' ClassName='Big" + id + "'>\n"
                                      + c.members + "\n</ProcessingObject>\n");
        Device device{1, 0, 1110, "Dev"};
        DeviceDesign design(0, "Box");
        design.addInstance(1, 1111, "Preset", OxaObjectSettings()).addChild(5, c.classId, "B", OxaObjectSettings());
        const std::string message = failureOf([&] { design.instantiate(device.getNode()); });
        EXPECT_NE(message.find("expands to more than " + std::to_string(ReaderLimits::MaxExpandedMembers)),
                  std::string::npos)
            << c.what << ": " << message;
        EXPECT_NE(message.find("LINE : 2"), std::string::npos) << c.what << ": " << message;
    }
}

TEST(ReaderLimitsTest, DeviceAbstractionElementsHaveATotalAcrossParameters)
{
    // A DA type of five parameters of the given size.
    const auto fiveParameters = [](const std::string& type, const std::string& size) {
        std::string text = "<DeviceAbstraction Version='1' Type='" + type + "' Name='T" + type
                           + "'>\n"
                             "<ULongProperty Name='w'>1</ULongProperty>\n";
        for (int id = 1; id <= 5; ++id)
            text += "<Float32Parameter Name='p" + std::to_string(id) + "' ID='" + std::to_string(id)
                    + "' Default='0' Min='0' Max='1' " + size + "/>\n";
        return DAParser().parseText(text + "</DeviceAbstraction>\n");
    };
    // 2^20 elements each: every one under its own cap.
    std::unique_ptr<DeviceAbstractionInterface> wide = fiveParameters("152", "Width='1024' Height='1024'");
    // Three parameters make 3145728 elements and the fourth brings the sum to 4194304, so only a
    // sum across parameters can refuse this type.
    const std::string message = failureOf([&] { DeviceAbstraction instance(1, "W", wide.get(), nullptr); });
    EXPECT_NE(message.find("more than 4000000 parameter elements"), std::string::npos) << message;

    // Sizes given by a property count after the property applies.
    std::unique_ptr<DeviceAbstractionInterface> type = fiveParameters("153", "WidthProperty='w' Height='1024'");
    // The property w starts at 1, so construction sees only 5 * 1024 elements. The type is passed
    // as a plain pointer and stays owned by the unique_ptr declared before the instance.
    DeviceAbstraction instance(1, "S", type.get(), nullptr);
    instance.setProperty("w", OxaValue(1024.0));
    EXPECT_THROW(instance.applyDimensionProperties(), KstException);
    // The key has the type number in the upper 16 bits and the parameter ID below, here 153 *
    // 65536 + 1. The width is still 1 after the refused resize.
    EXPECT_EQ(instance.findParameter((153u << 16) + 1)->getWidth(), 1u);
    // A width of 512 makes 5 * 512 * 1024 = 2621440 elements, under the total, so the instance can
    // still be resized after the failure.
    instance.setProperty("w", OxaValue(512.0));
    instance.applyDimensionProperties();
    EXPECT_EQ(instance.findParameter((153u << 16) + 1)->getWidth(), 512u);
}

} // namespace

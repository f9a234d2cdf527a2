/*
 * Checks that an attribute definition creates attributes, answers named values and survives a trip
 * through a memory stream, and that an attribute value definition turns its script into a number
 * or a text. A created attribute takes its limits and default from the definition and keeps a link
 * back to it for named values. The stream tests write, rewind and read into a new object, and the
 * attribute definition reader picks the template type from a code in the stream. The script tests
 * hang the value under a parent, because names used in the script are looked up there.
 */
#include "definitions/AttributeDefinition.h"
#include "definitions/AttributeValueDefinition.h"

#include "base/Exceptions.h"
#include "definitions/MemberType.h"
#include "statevars/Attribute.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaMemoryStream.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kst;

TEST(AttributeDefinitionTest, CreatesAttributesAtTheDefault)
{
    // The arguments are id, name, minimum, maximum and default, which the checks below read back
    // from the attribute as 1, 6 and 2.
    AttributeDefinition<unsigned char> definition(32768, "NumChans", 1, 6, 2);
    EXPECT_EQ(definition.getType(), MemberType::AttributeDefinition);
    EXPECT_EQ(definition.getValueType(), OxaType::UByte);
    // The attribute takes the id and name passed here, 32968 and Channel_1_NumChans, not the
    // definition's own 32768 and NumChans.
    std::unique_ptr<AttributeBase> created(definition.createAttribute(32968, "Channel_1_NumChans"));
    auto* attribute = dynamic_cast<Attribute<unsigned char>*>(created.get());
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->getId(), 32968);
    EXPECT_EQ(attribute->getName(), "Channel_1_NumChans");
    EXPECT_EQ(attribute->getValue(), 2);
    EXPECT_EQ(attribute->getMin(), 1);
    EXPECT_EQ(attribute->getMax(), 6);
    ASSERT_NE(attribute->getDefinition(), nullptr);

    // Named values come from the definition's variables.
    IAttributeDefinition& named = *attribute->getDefinition();
    EXPECT_TRUE(named.getAttributeValues().empty());
    EXPECT_EQ(named.getAttributeValue("Units", OxaValue(OxaString("none"))).getValue<OxaString>(), "none");
    // The variable is set after the attribute exists and is still seen through it, so the
    // attribute refers to this definition instead of holding a copy. The query that fell back to
    // none before now gives dB.
    definition.setVariable("Units", OxaValue(OxaString("dB")));
    EXPECT_EQ(named.getAttributeValue("Units", OxaValue(OxaString("none"))).getValue<OxaString>(), "dB");
    EXPECT_EQ(named.getAttributeValues().size(), 1u);
    EXPECT_EQ(named.getIndex(), definition.getIndex());
}

// Default-constructed definitions are enough here, since the code follows from the template
// argument alone.
TEST(AttributeDefinitionTest, ValueTypeCodes)
{
    EXPECT_EQ(AttributeDefinition<signed char>().getValueType(), OxaType::Byte);
    EXPECT_EQ(AttributeDefinition<int>().getValueType(), OxaType::Long);
    EXPECT_EQ(AttributeDefinition<OxaBlock>().getValueType(), OxaType::Block);
    EXPECT_EQ(AttributeDefinition<OxaString>().getValueType(), OxaType::String);
    EXPECT_EQ(AttributeDefinition<unsigned long long>().getValueType(), OxaType::ULong64);
    EXPECT_EQ(AttributeDefinition<OxaBigBlock>().getValueType(), OxaType::BigBlock);
    EXPECT_EQ(AttributeDefinition<OxaUnits>().getValueType(), OxaType::Units);
    EXPECT_EQ(AttributeDefinition<OxaPercent>().getValueType(), OxaType::Percent);
    EXPECT_EQ(AttributeDefinition<OxaError>().getValueType(), OxaType::Error);
}

// Returns a new definition that the caller owns. It is typed as the base class, so callers use
// dynamic_cast to prove that the reader chose the right template type.
template <typename T>
std::unique_ptr<AttributeDefinitionBase> roundTrip(const AttributeDefinitionBase& definition)
{
    OxaMemoryStream stream;
    writeAttributeDefinition(stream, definition);
    stream.rewind();
    return std::unique_ptr<AttributeDefinitionBase>(readAttributeDefinition(stream));
}

TEST(AttributeDefinitionTest, StreamRoundTrip)
{
    // Minimum, maximum and default differ from one another, so reading them back in the wrong
    // order would fail the checks.
    AttributeDefinition<float> level(7, "Level", -1.5f, 10.0f, 2.5f);
    level.setCondition("NumChans > 1");
    level.setLocation("@ LINE : 4");
    level.setVariable("Units", OxaValue(OxaString("dB")));
    const auto read = roundTrip<float>(level);
    auto* copy = dynamic_cast<AttributeDefinition<float>*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), 7);
    EXPECT_EQ(copy->getName(), "Level");
    EXPECT_FLOAT_EQ(copy->getMin(), -1.5f);
    EXPECT_FLOAT_EQ(copy->getMax(), 10.0f);
    EXPECT_FLOAT_EQ(copy->getDefault(), 2.5f);
    EXPECT_EQ(copy->getCondition(), "NumChans > 1");
    EXPECT_EQ(copy->getLocation(), "@ LINE : 4");
    EXPECT_EQ(copy->getVariables().size(), 1u);

    AttributeDefinition<OxaUnits> units(1, "U", OxaUnits(-1.0), OxaUnits(1.0), OxaUnits(0.5));
    auto* unitsCopy = dynamic_cast<AttributeDefinition<OxaUnits>*>(roundTrip<OxaUnits>(units).get());
    EXPECT_NE(unitsCopy, nullptr);
    EXPECT_NE(dynamic_cast<AttributeDefinition<OxaBigBlock>*>(
                  roundTrip<OxaBigBlock>(AttributeDefinition<OxaBigBlock>()).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<AttributeDefinition<OxaError>*>(roundTrip<OxaError>(AttributeDefinition<OxaError>()).get()),
              nullptr);

    OxaMemoryStream unknown;
    // 13 stands where the value type code is expected and names no type, so the reader has to
    // throw instead of returning a null pointer.
    unknown.writeUByte(13);
    unknown.rewind();
    EXPECT_THROW(readAttributeDefinition(unknown), OxaStreamReadException);
}

// A parent that answers one variable, as an object's attribute would.
class VariableParent : public StructureMember
{
public:
    OxaValue getVariable(const OxaString& name) override
    {
        // NumInputs is the one name answered here; others go to the base class, in step with
        // hasVariable below.
        return name == "NumInputs" ? OxaValue(8) : StructureMember::getVariable(name);
    }
    bool hasVariable(const OxaString& name) override { return name == "NumInputs"; }
    int getType() const override { return MemberType::None; }
    void write(OxaStream&) const override {}
    void read(OxaStream&) override {}
};

// NumInputs is 8, so NumInputs-1 gives 7, a comparison that holds gives the number 1, and joining
// it to a text gives Out 8 without a decimal part. A script that does not parse, one that raises
// an error and one that yields nil are reported as Failed rather than thrown.
TEST(AttributeDefinitionTest, AttributeValueEvaluation)
{
    struct Case
    {
        const char* script;
        AttributeValueDefinition::Result result;
        double number;
        const char* text;
    };
    const Case cases[] = {
        {"NumInputs-1", AttributeValueDefinition::Result::Number, 7, ""},
        {"NumInputs > 2", AttributeValueDefinition::Result::Number, 1, ""},
        {"'Out ' .. NumInputs", AttributeValueDefinition::Result::Text, 0, "Out 8"},
        {"NoSuchName + (", AttributeValueDefinition::Result::Failed, 0, ""},
        {"error('stop')", AttributeValueDefinition::Result::Failed, 0, ""},
        {"nil", AttributeValueDefinition::Result::Failed, 0, ""},
    };
    for (const Case& c : cases) {
        VariableParent parent;
        auto ownedValue = std::make_unique<AttributeValueDefinition>("Max", c.script);
        // The raw pointer is taken before the move because addChild takes over ownership. The
        // parent then keeps the value alive until the checks of this pass are done.
        auto* value = ownedValue.get();
        parent.addChild(std::move(ownedValue));
        double number = 0;
        OxaString text;
        // Keeps printed output out of the test log. GoogleTest allows one stdout capture at a
        // time, so the matching GetCapturedStdout has to run before the next pass.
        testing::internal::CaptureStdout();
        EXPECT_EQ(value->evaluate(number, text), c.result) << c.script;
        testing::internal::GetCapturedStdout();
        EXPECT_DOUBLE_EQ(number, c.number) << c.script;
        EXPECT_EQ(text, c.text) << c.script;
    }
}

TEST(AttributeValueDefinitionTest, StreamRoundTrip)
{
    AttributeValueDefinition value("Max", "NumInputs-1");
    value.setCondition("true");
    EXPECT_EQ(value.getType(), MemberType::AttributeValue);
    OxaMemoryStream stream;
    value.write(stream);
    stream.rewind();
    // The copy starts without name, script or condition, so the values checked below can come only
    // from the stream.
    AttributeValueDefinition copy;
    copy.read(stream);
    EXPECT_EQ(copy.getName(), "Max");
    EXPECT_EQ(copy.getScript(), "NumInputs-1");
    EXPECT_EQ(copy.getCondition(), "true");
}

} // namespace

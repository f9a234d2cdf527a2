/*
 * Exercises the definitions that describe device abstractions, references to them, and the
 * property and parameter values set on them, from construction through a stream round trip to
 * their effect on live objects. One fixture builds a two-channel gain abstraction from parsed XML
 * and lets parameter definitions write into it, either as a fixed typed value or as the result of
 * a script. Another builds a small object tree and populates a child from a structure, so that a
 * reference finds an abstraction held further up and registers it under a new id and name. A
 * reference that finds nothing produces an output line instead of an exception.
 */
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/DAReferenceDefinition.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/PropertyInstanceDefinition.h"

#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionFactory.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "definitions/MemberGroup.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/OxaTypeFactory.h"
#include "definitions/StructureMemberStream.h"
#include "objects/OxaObject.h"
#include "parsers/DAParser.h"
#include "support/Downcast.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/OutputLines.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kst;

// Puts 107 into the upper 16 bits and the parameter number into the lower 16, so gainId(1) is
// 7012352 + 1 = 7012353. The number has to stay below 65536, or it would spill into the upper
// part.
constexpr ULong gainId(ULong number)
{
    return (107u << 16) + number;
}

// Sends the member through the generic write and read functions and narrows the result to the type
// that went in. The position check shows that the reader consumed exactly what was written. The
// checks are non-fatal, so callers assert on the returned pointer before using it.
template <typename Member>
std::unique_ptr<Member> daRoundTrip(const Member& member)
{
    OxaMemoryStream stream;
    writeStructureMember(stream, member);
    std::unique_ptr<Member> read = KstTest::downcast<Member>(readStructureMember(stream));
    EXPECT_EQ(stream.getReadPosition(), stream.size());
    EXPECT_NE(read, nullptr);
    return read;
}

TEST(DAInstanceDefinitionsTest, TypeCodesAndConstructors)
{
    // An integer as second argument selects the constructor for an interface number, an OxaString
    // the one for a type name. Whichever is not given stays neutral: an empty type name here,
    // interface number 0 below.
    const DeviceAbstractionDefinition byNumber(3, 107, "da_Gain");
    EXPECT_EQ(byNumber.getType(), 4);
    EXPECT_EQ(byNumber.getId(), 3u);
    EXPECT_EQ(byNumber.getInterfaceNumber(), 107u);
    EXPECT_EQ(byNumber.getTypeName(), "");
    const DeviceAbstractionDefinition byName(3, OxaString("zelGainDA"), "da_Gain");
    EXPECT_EQ(byName.getInterfaceNumber(), 0u);
    EXPECT_EQ(byName.getTypeName(), "zelGainDA");
    EXPECT_EQ(byName.getName(), "da_Gain");

    const DAReferenceDefinition reference(4, OxaString(""), "da_Mix", "da_Mixer", false);
    EXPECT_EQ(reference.getType(), 5);
    EXPECT_EQ(reference.getReference(), "da_Mixer");
    EXPECT_FALSE(reference.isReferenceScript());

    const DAParameterValueDefinition<float> fixed("da_Gain", "p_Gain", DAParameterIndex(1, 0), -3.0f);
    EXPECT_EQ(fixed.getType(), 19);
    EXPECT_EQ(fixed.getValueType(), OxaType::Float32);
    EXPECT_FALSE(fixed.hasScript());
    // The fixed value is kept next to the script, and hasScript tells which of the two applies.
    const DAParameterValueDefinition<float> scripted("da_Gain", "p_Gain", DAParameterIndex(), 0.0f, "1+1");
    EXPECT_TRUE(scripted.hasScript());
    EXPECT_EQ(scripted.getValueScript(), "1+1");

    const PropertyInstanceDefinition<UByte> property("channels", 0, "NumChans");
    EXPECT_EQ(property.getType(), 20);
    EXPECT_EQ(property.getValueType(), OxaType::UByte);
    EXPECT_TRUE(property.hasScript());
    EXPECT_EQ(property.getScript(), "NumChans");
}

// What the definition answers here decides which names the scripts of its children can see. It
// answers id with its own number, and the match is case-sensitive. Its stored variables stay
// hidden from this lookup, so channels gives the not-found text instead of 2; a miss is a value,
// not an exception.
TEST(DAInstanceDefinitionsTest, DefinitionAnswersOnlyItsOwnId)
{
    DeviceAbstractionDefinition definition(12, OxaString("zelGainDA"), "da_Gain");
    definition.setVariable("channels", OxaValue(UByte(2)));
    EXPECT_TRUE(definition.hasVariable("id"));
    EXPECT_FALSE(definition.hasVariable("channels"));
    EXPECT_FALSE(definition.hasVariable("Id"));
    EXPECT_EQ(definition.getVariable("id"), OxaValue(ULong(12)));
    EXPECT_EQ(definition.getVariable("channels"), OxaValue(OxaString("Variable Not Found!")));

    // Properties are the definition's variables.
    EXPECT_EQ(definition.getProperty("channels", OxaValue(UByte(9))), OxaValue(UByte(2)));
    // There is no variable named bands, so the caller's fallback 9 comes back, while channels gave
    // the stored 2 and ignored the same fallback.
    EXPECT_EQ(definition.getProperty("bands", OxaValue(UByte(9))), OxaValue(UByte(9)));
}

TEST(DAInstanceDefinitionsTest, StreamRoundTrips)
{
    DeviceAbstractionDefinition definition(12, OxaString("zelGainDA"), "da_Gain");
    definition.setVariable("channels", OxaValue(UByte(2)));
    definition.setLocation("@ LINE : 7");
    // Children travel with their parent and come back in the order they were added, which the
    // lookups at positions 0 and 1 below depend on. Their value types travel too, as the casts to
    // UByte and float show.
    definition.addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 5, "NumChans"));
    definition.addChild(
        std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p_Gain", DAParameterIndex(1, 2), -6.5f));
    auto copy = daRoundTrip(definition);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getId(), 12u);
    EXPECT_EQ(copy->getInterfaceNumber(), 0u);
    EXPECT_EQ(copy->getTypeName(), "zelGainDA");
    EXPECT_EQ(copy->getName(), "da_Gain");
    EXPECT_EQ(copy->getLocation(), "@ LINE : 7");
    EXPECT_EQ(copy->variables(), definition.variables());
    ASSERT_EQ(copy->getChildren().size(), 2u);
    auto* property = dynamic_cast<PropertyInstanceDefinition<UByte>*>(copy->getChildren()[0]);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getName(), "channels");
    EXPECT_TRUE(property->hasScript());
    EXPECT_EQ(property->getScript(), "NumChans");
    EXPECT_EQ(property->getValue(), 5);
    auto* value = dynamic_cast<DAParameterValueDefinition<float>*>(copy->getChildren()[1]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getDAName(), "da_Gain");
    EXPECT_EQ(value->getParameterName(), "p_Gain");
    EXPECT_EQ(value->getIndex(), DAParameterIndex(1, 2));
    EXPECT_EQ(value->getValue(), -6.5f);
    EXPECT_FALSE(value->hasScript());

    // The reference text contains quotes and a script operator and has to arrive unchanged, along
    // with the flag that marks it as a script.
    auto reference = daRoundTrip(DAReferenceDefinition(4, 101, "da_Mix", "Mixer..\"name\"", true));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->getId(), 4u);
    EXPECT_EQ(reference->getInterfaceNumber(), 101u);
    EXPECT_EQ(reference->getName(), "da_Mix");
    EXPECT_EQ(reference->getReference(), "Mixer..\"name\"");
    EXPECT_TRUE(reference->isReferenceScript());

    auto text = daRoundTrip(DAParameterValueDefinition<OxaString>("::da_X", "p_Name", DAParameterIndex(0, 3),
                                                                  OxaString("left"), "Name..'x'"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getValue(), "left");
    EXPECT_TRUE(text->hasScript());
    EXPECT_EQ(text->getValueScript(), "Name..'x'");

    auto block = daRoundTrip(PropertyInstanceDefinition<OxaBlock>("raw", OxaBlock(ByteString{1, 2}), "s"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getValue(), OxaBlock(ByteString{1, 2}));
}

TEST(DAInstanceDefinitionsTest, TypedFactoriesCoverEveryValueType)
{
    // The valid codes run from 0 to 12 and from 125 to 127. The two codes that have to throw
    // below, 13 and 124, are direct neighbours of these ranges.
    for (unsigned code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 125u, 126u, 127u}) {
        std::unique_ptr<DAParameterValueDefinitionBase> value(
            getTypeFactory(UByte(code)).createDAParameterValueDefinition());
        EXPECT_EQ(unsigned(value->getValueType()), code);
        std::unique_ptr<PropertyInstanceDefinitionBase> property(
            getTypeFactory(UByte(code)).createPropertyInstanceDefinition());
        EXPECT_EQ(unsigned(property->getValueType()), code);
    }
    EXPECT_THROW(getTypeFactory(13).createDAParameterValueDefinition(), UnknownTypeException);
    EXPECT_THROW(getTypeFactory(124).createPropertyInstanceDefinition(), UnknownTypeException);

    // A value type code that names no type in a member stream.
    OxaMemoryStream stream;
    // 19 is the member type of a parameter value definition, so the reader gets as far as the
    // value type and fails at 13. Through a stream the failure shows up as OxaStreamReadException,
    // while asking the factory directly throws UnknownTypeException.
    stream.writeULong(19);
    stream.writeUByte(13);
    EXPECT_THROW(readStructureMember(stream), OxaStreamReadException);
}

// Keeps parameter changes to itself instead of passing them up a tree.
class QuietObject : public OxaObject
{
public:
    explicit QuietObject(ULong id = 4)
        : OxaObject(id, 1700, "Quiet", nullptr)
    {
    }
    void onParameterChange(ULong, ULong, const DAParameterIndex&, DAParameterBase*) override { ++changes; }
    // Counts the changes reported to this object, so a test can tell whether a rejected write was
    // announced.
    int changes = 0;
};

class GainDA : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the interface has to be in the factory before an abstraction can be
        // created by its type name, and channels has to be set before applyDimensionProperties
        // uses it to size the parameters. With 2 channels the first index accepts 0 and 1.
        std::unique_ptr<DeviceAbstractionInterface> gain =
            DAParser().parseFile(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/zelGainDA.xml");
        ASSERT_TRUE(m_factory.addInterface(std::move(gain)));
        m_da = m_factory.createDeviceAbstractionByTypeName("zelGainDA", 1, "da_Gain", nullptr, nullptr, nullptr);
        m_da->setProperty("channels", OxaValue(UByte(2)));
        m_da->applyDimensionProperties();
        m_da->setParentPO(&m_owner);
    }

    // Members are destroyed in reverse order, so the abstraction goes before its owner and the
    // factory that created it.
    DeviceAbstractionFactory m_factory;
    QuietObject m_owner;
    std::unique_ptr<DeviceAbstraction> m_da;
};

// The index passed to apply decides where the value lands, not the one stored in the definition:
// -3.0 goes to (1, 0) while (0, 0) keeps 0.0. A fixed value is set with its own type and is not
// converted, so a float for parameter 3 throws and leaves it at 0.0.
TEST_F(GainDA, FixedValueNeedsTheParameterType)
{
    DAParameterValueDefinition<float> gain("da_Gain", "p_Gain", DAParameterIndex(), -3.0f);
    gain.apply(*m_da, gainId(1), DAParameterIndex(1, 0));
    EXPECT_EQ(m_da->getParameterDouble(gainId(1), DAParameterIndex(1, 0)), -3.0);
    EXPECT_EQ(m_da->getParameterDouble(gainId(1), DAParameterIndex(0, 0)), 0.0);

    DAParameterValueDefinition<float> wrongType("da_Gain", "p_Mute", DAParameterIndex(), 1.0f);
    EXPECT_THROW(wrongType.apply(*m_da, gainId(3), DAParameterIndex()), BadDAParameterTypeException);
    EXPECT_EQ(m_da->getParameterDouble(gainId(3), DAParameterIndex()), 0.0);

    // Two channels end at index 1, so 2 is rejected. The change count of 1 comes from the first
    // apply; neither failed write notified the owner.
    EXPECT_THROW(gain.apply(*m_da, gainId(1), DAParameterIndex(2, 0)), BadDAParameterIndexException);
    EXPECT_EQ(m_owner.changes, 1);
}

// Unlike fixed values, script results are converted to suit the parameter: 2*3 is stored as 6,
// true as 1, and the text -7.5 reaches the numeric parameter as a number. With the parent's id of
// 12, id-20 gives -8. A script that does not parse leaves 0, not the 5.0 set beforehand. The
// definition's own 99.0 appears in no expected result, because the script takes precedence over
// it.
TEST_F(GainDA, ScriptedValuesTakeTheNumericOrTheTextPath)
{
    struct Case
    {
        const char* script;
        ULong parameter;
        OxaString expected;
    };
    const Case cases[] = {
        {"0.0", 100, ""}, // a number empties a text parameter
        {"'abc'", 100, "abc"}, // a text is set as text
        {"2*3", 1, "6"},
        {"true", 1, "1"},
        {"'-7.5'", 1, "-7.5"},
        {"nil", 100, ""},
        {"id-20", 1, "-8"}, // the enclosing DA definition answers its id
        {"no_such_name +", 1, "0"},
    };
    DeviceAbstractionDefinition parent(12, OxaString("zelGainDA"), "da_Gain");
    for (const Case& c : cases) {
        auto ownedValue =
            std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p", DAParameterIndex(), 99.0f, c.script);
        auto* value = ownedValue.get();
        // The value has to hang under the definition before apply runs, otherwise the script using
        // id would have nothing to resolve it.
        parent.addChild(std::move(ownedValue));
        m_da->setParameterString(gainId(c.parameter), "seed", DAParameterIndex(1, 0));
        m_da->setParameterDouble(gainId(c.parameter), 5.0, DAParameterIndex(1, 0));
        value->apply(*m_da, gainId(c.parameter), DAParameterIndex(1, 0));
        EXPECT_EQ(m_da->getParameterString(gainId(c.parameter), DAParameterIndex(1, 0)), c.expected) << c.script;
    }

    // Without a script nothing happens.
    DAParameterValueDefinition<float> fixed("da_Gain", "p_Gain", DAParameterIndex(), 1.0f);
    m_da->setParameterDouble(gainId(1), 4.0, DAParameterIndex());
    // This call covers the script path alone, so the 4.0 stays and the fixed 1.0 is not written.
    fixed.applyScriptValue(*m_da, gainId(1), DAParameterIndex());
    EXPECT_EQ(m_da->getParameterDouble(gainId(1), DAParameterIndex()), 4.0);
}

using KstTest::OutputLines;

// A parent object holding device abstractions and a child populated from a
// structure that borrows them.
class BorrowedDA : public testing::Test
{
protected:
    // Chains device, parent and child, then gives the parent abstractions with the ids 1 to 3. The
    // tests rely on these numbers: 1 is the mixer, 2 and 3 are the gains of channels 1 and 2.
    // Members are initialised in declaration order, so m_vd has to stay declared before m_parent,
    // and m_parent before m_child.
    BorrowedDA()
        : m_vd(1, "Preset")
        , m_parent(*KstTest::addChild(m_vd, std::make_unique<QuietObject>()))
        , m_child(*KstTest::addChild(m_parent, std::make_unique<OxaObject>(5, 1700, "Child", nullptr)))
    {
        for (const char* name : {"da_Mixer", "Channel_1_da_Gain", "Channel_2_da_Gain"}) {
            m_parent.addDA(
                m_nextId, name,
                m_factory.createDeviceAbstractionByTypeName("DSPSinks", m_nextId, name, nullptr, nullptr, nullptr));
            ++m_nextId;
        }
    }

    // Expands the whole structure into the child, so members that a test added to m_structure
    // beforehand are expanded in the same run.
    void populate(std::unique_ptr<StructureMember> member)
    {
        m_structure.addChild(std::move(member));
        m_structure.populate(&m_child, &m_factory, LocalObjectAddress(), nullptr, nullptr);
    }

    DeviceAbstractionFactory m_factory;
    KstTest::FakeVD m_vd;
    OxaObject& m_parent;
    OxaObject& m_child;
    OxaObjectStructure m_structure;
    ULong m_nextId = 1;
};

TEST_F(BorrowedDA, ReferenceRegistersTheParentsDAUnderItsOwnIdAndName)
{
    OutputLines output;
    populate(std::make_unique<DAReferenceDefinition>(4, OxaString(""), "da_Mix", "da_Mixer", false));
    // The pointers are equal, so the child shares the parent's abstraction instead of getting a
    // copy. The id 4 and the name da_Mix exist on the child's side.
    EXPECT_EQ(m_child.getDA(4), m_parent.getDA(1));
    EXPECT_EQ(m_child.getDAId("da_Mix"), 4u);
    EXPECT_TRUE(output.lines.empty());

    // The child only borrowed it.
    m_parent.removeChild(5);
    // The abstraction outlasts the child's removal and is still called da_Mixer, so registering it
    // as da_Mix did not rename it.
    EXPECT_EQ(m_parent.getDA(1)->getName(), "da_Mixer");
}

TEST_F(BorrowedDA, ScriptedAndGroupedReferences)
{
    // The last argument marks the reference as a script, which joins its two parts to da_Mixer and
    // so resolves to abstraction 1.
    m_structure.addChild(std::make_unique<DAReferenceDefinition>(4, 107, "da_Mix", "'da_' .. 'Mixer'", true));
    // The reference gets the group levels its own name gets.
    auto group = std::make_unique<MemberGroup>(0, 0, "Channel", 2, StartDelta(0, 1), StartDelta(10, 1),
                                               StartDelta(0, 1), StartDelta(0, 0));
    // In the first repetition da_Gain becomes Channel_1_da_Gain and finds abstraction 2; in the
    // second it finds abstraction 3. The new ids come from the group's second start and step pair:
    // 0 + 10 = 10, then 10 + 1 = 11.
    group->addChild(std::make_unique<DAReferenceDefinition>(0, OxaString(""), "da_Own", "da_Gain", false));
    populate(std::move(group));
    EXPECT_EQ(m_child.getDA(4), m_parent.getDA(1));
    EXPECT_EQ(m_child.getDAId("Channel_1_da_Own"), 10u);
    EXPECT_EQ(m_child.getDA(10), m_parent.getDA(2));
    EXPECT_EQ(m_child.getDAId("Channel_2_da_Own"), 11u);
    EXPECT_EQ(m_child.getDA(11), m_parent.getDA(3));
}

// The walk up the tree ends at the virtual device, which is its own parent.
TEST_F(BorrowedDA, UnresolvedReferenceUnderAVirtualDeviceEnds)
{
    OutputLines output;
    populate(std::make_unique<DAReferenceDefinition>(4, OxaString(""), "da_Mix", "da_Nowhere", false));
    EXPECT_FALSE(m_child.hasDA(4));
    // A single line shows that the failure is reported once, not once for each level searched.
    EXPECT_EQ(output.lines.size(), 1u);
}

// The object has no parent, so there is nowhere further to search. The factory may be null because
// a reference looks for an existing abstraction and creates none. The report carries the
// reference's name, the text it searched for and the location set below, which leads a reader back
// to the definition.
TEST(DAReferenceDefinitionTest, UnresolvedReferenceIsReportedWithItsLocation)
{
    OutputLines output;
    OxaObject object(5, 1700, "Alone", nullptr);
    OxaObjectStructure structure;
    auto ownedReference = std::make_unique<DAReferenceDefinition>(4, OxaString(""), "da_Mix", "da_Nowhere", false);
    auto* reference = ownedReference.get();
    reference->setLocation("@ LINE : 31");
    structure.addChild(std::move(ownedReference));
    structure.populate(&object, nullptr, LocalObjectAddress(), nullptr, nullptr);
    EXPECT_FALSE(object.hasDA(4));
    EXPECT_FALSE(object.hasDAName("da_Mix"));
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines[0], "4 Device abstraction reference not resolved: da_Mix -> \"da_Nowhere\" @ LINE : 31");
}

} // namespace

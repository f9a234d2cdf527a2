/*
 * Checks how a tree of definitions becomes the state variables and nested objects of a live
 * object, and how that tree is stored, copied and asked for names. A typical test builds a
 * structure, hands its members over by unique_ptr, populates an object and then compares ids,
 * names or values. An SV id is the definition's id plus the group's start plus repetition times
 * step, cut to 16 bits. Other tests write definitions, SVs or attributes to a memory stream and
 * read them back, where the reading order has to match the writing order. Error texts are compared
 * literally, including the locations added to them.
 */
#include "DefinitionTestSupport.h"
#include "statevars/Attribute.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/EnumDefinition.h"
#include "definitions/IfDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "definitions/StructureMemberStream.h"
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kst;
using DefinitionTest::VersionedStream;

namespace {

// Only the SV ids get a start and a step here; the other three StartDelta arguments stay at their
// defaults. With start 100 and step 10, definition 2 becomes 102 in the first repetition and 112
// in the second.
std::unique_ptr<MemberGroup> channels(int count, ULong svStart, ULong svStep, const OxaString& name = "Channel")
{
    return std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, name, count, StartDelta(svStart, svStep),
                                         StartDelta(), StartDelta(), StartDelta());
}

// The range is -10 to 10 with default 1.5, and the law id is 0. The default differs from zero, so
// a test can tell a populated value from an uninitialised or cleared one.
std::unique_ptr<SVDefinition<float>> floatSv(UWord id, const OxaString& name, const OxaString& alias = OxaString())
{
    return std::make_unique<SVDefinition<float>>(id, 0, name, alias, SVDefinitionBase::FlagInPreset, 7, -10.0f, 10.0f,
                                                 1.5f);
}

// The structure of the examples: one plain SV, then four channels of two.
std::unique_ptr<OxaObjectStructure> gainStructure()
{
    std::unique_ptr<OxaObjectStructure> structure = std::make_unique<OxaObjectStructure>();
    structure->setLocation("IN FILE : gain.xml");
    structure->addChild(floatSv(1, "Level"));
    auto ownedGroup = channels(4, 100, 10);
    // The raw pointer stays valid after the unique_ptr is moved, since only ownership changes
    // hands. The tests below use the same pattern to reach a member that its parent already owns.
    MemberGroup* group = ownedGroup.get();
    group->addChild(floatSv(2, "Gain", "G"));
    group->addChild(std::make_unique<SVDefinition<int>>(3, 0, "Mute", "", SVDefinitionBase::FlagInPreset, 7, 0, 1, 0));
    structure->addChild(std::move(ownedGroup));
    return structure;
}

// An object under a virtual device, populated from the structure.
struct Populated
{
    // The object is created under the device first and populated in the body, so the structure
    // works on an object that already has its parent. Populating also makes this object the
    // structure's owner, which means a structure used twice points to the later object.
    explicit Populated(OxaObjectStructure& structure, ULong objectId = 5)
        : vd(1, "Preset")
        , object(*KstTest::addChild(
              vd, std::make_unique<OxaObject>(objectId, 1700, "Gain" + std::to_string(objectId), nullptr)))
    {
        structure.populate(&object, nullptr, LocalObjectAddress(), nullptr, nullptr);
    }

    // Collects the ids in the order listSvs delivers them; the tests compare against ascending
    // vectors, so they check that order too.
    std::vector<UWord> ids()
    {
        OxaObject::SvList svs;
        object.listSvs(svs, InternalAddress());
        std::vector<UWord> result;
        for (const auto& entry : svs)
            result.push_back(entry.first);
        return result;
    }

    OxaString name(UWord id) { return object.getSv(id, InternalAddress())->getName(); }

    // Must be declared before the reference below: members are initialised in declaration order,
    // and the object is created by adding it to this device, which then owns it.
    KstTest::FakeVD vd;
    OxaObject& object;
};

// A copy of the structure that derives SV names instead of storing them.
std::unique_ptr<OxaObjectStructure> withCompactNames(const OxaObjectStructure& structure)
{
    // The switch is set by patching the stored form: write the structure, change one byte, read it
    // into a new structure. The result shares nothing with the source, so callers may pass a
    // temporary.
    OxaMemoryStream stream;
    structure.writeTo(stream);
    std::vector<UByte> bytes = stream.getBytes();
    // The patch relies on the compact-names switch being the last byte of the stream. A field
    // written after it would be changed instead; the ASSERT on hasCompactNames in the test for
    // derived names would reveal that.
    bytes.at(bytes.size() - 1) = 1;
    OxaMemoryStream compact;
    compact.writeBytes(bytes.data(), static_cast<ULong>(bytes.size()));
    std::unique_ptr<OxaObjectStructure> copy = std::make_unique<OxaObjectStructure>();
    copy->read(compact);
    return copy;
}

} // namespace

TEST(OxaObjectStructureTest, EmptyStructurePopulatesNothing)
{
    OxaObjectStructure structure;
    EXPECT_EQ(0, structure.getType());
    Populated populated(structure);
    EXPECT_TRUE(populated.ids().empty());
    // Owner and parent context are set even though there was no member to create.
    EXPECT_EQ(&populated.object, structure.getOwner());
    EXPECT_EQ(&populated.object, structure.getParentContext());
}

TEST(OxaObjectStructureTest, GroupsGiveIdsAndNames)
{
    std::unique_ptr<OxaObjectStructure> structure = gainStructure();
    Populated populated(*structure);
    // Level stands outside the group and keeps id 1. Inside it, Gain (2) and Mute (3) are shifted
    // by 100, 110, 120 and 130, giving the pairs 102/103 up to 132/133.
    EXPECT_EQ((std::vector<UWord>{1, 102, 103, 112, 113, 122, 123, 132, 133}), populated.ids());
    EXPECT_EQ("Level", populated.name(1));
    EXPECT_EQ("Channel_1_Gain", populated.name(102));
    EXPECT_EQ("Channel_4_Mute", populated.name(133));
    // The alias "G" goes through the same composition as the name, so the second channel answers
    // to "Channel_2_G" with id 2 + 100 + 10 = 112.
    EXPECT_EQ(112, populated.object.getSvId("Channel_2_G", InternalAddress(), true));
    EXPECT_FLOAT_EQ(1.5f, populated.object.getSvValue<float>(112, InternalAddress()));
}

TEST(OxaObjectStructureTest, SvIdsWrapAt16Bits)
{
    OxaObjectStructure structure;
    // 10 + 65530 = 65540 does not fit into a UWord; minus 65536 it leaves id 4.
    auto ownedGroup = channels(1, 65530, 1);
    MemberGroup* group = ownedGroup.get();
    group->addChild(floatSv(10, "Gain"));
    structure.addChild(std::move(ownedGroup));
    Populated populated(structure);
    EXPECT_EQ((std::vector<UWord>{4}), populated.ids());
}

TEST(OxaObjectStructureTest, DuplicateSvIdNamesMemberAndFile)
{
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : dup.xml");
    structure.addChild(floatSv(7, "First"));
    auto ownedSecond = floatSv(7, "Second");
    SVDefinition<float>* second = ownedSecond.get();
    second->setLocation("@ LINE : 12");
    structure.addChild(std::move(ownedSecond));
    OxaObject object(5, 1700, "Gain1", nullptr);
    try {
        structure.populate(&object, nullptr, LocalObjectAddress(), nullptr, nullptr);
        FAIL();
    } catch (const DuplicateSVException& e) {
        // The text grows from the inside out: first the error itself, then the location of the
        // failing member, then that of the enclosing structure. The second definition is blamed,
        // as the first one had already created its SV.
        EXPECT_STREQ("SV already exists. SV id = 7\n@ LINE : 12\nIN FILE : dup.xml", e.what());
    }
    // What was made before the failure stays.
    EXPECT_TRUE(object.hasSv(7, InternalAddress()));
}

TEST(OxaObjectStructureTest, EnumChildrenGiveTheTextsOfTheirPopulation)
{
    OxaObjectStructure structure;
    auto ownedMode = std::make_unique<SVDefinition<int>>(1, 0, "Mode", "", SVDefinitionBase::FlagInPreset, 7, 0, 2, 0);
    SVDefinition<int>* mode = ownedMode.get();
    mode->addChild(std::make_unique<EnumDefinition>("Off", false));
    auto ownedHidden = std::make_unique<EnumDefinition>("Hidden", false);
    EnumDefinition* hidden = ownedHidden.get();
    // A condition that evaluates to 0 keeps the text out of the list, so "On" moves up to position
    // 1 instead of 2.
    hidden->setCondition("0");
    mode->addChild(std::move(ownedHidden));
    // With true as second argument the text is evaluated as an expression, here joining "O" and
    // "n" to "On"; with false it is taken as it stands.
    mode->addChild(std::make_unique<EnumDefinition>("\"O\" .. \"n\"", true));
    structure.addChild(std::move(ownedMode));
    Populated populated(structure);
    SV<int>* sv = static_cast<SV<int>*>(populated.object.getSv(1, InternalAddress()));
    EXPECT_EQ((std::vector<OxaString>{"Off", "On"}), sv->getEnumList());
    // The evaluated list is also found on the definition afterwards, not just on the SV. The
    // pointer is still usable because the structure owns the definition and is alive.
    EXPECT_TRUE(mode->hasEnumList());
    EXPECT_EQ((std::vector<OxaString>{"Off", "On"}), mode->getEnumList());
}

TEST(OxaObjectStructureTest, ConditionsSeeTheDefinitionId)
{
    OxaObjectStructure structure;
    auto ownedGroup = channels(2, 100, 10);
    MemberGroup* group = ownedGroup.get();
    auto ownedSeven = floatSv(7, "Seven");
    SVDefinition<float>* seven = ownedSeven.get();
    // The condition sees the definition's own id 7, not the SV ids 107 and 117 that result from
    // it. If it saw the latter, both members would be left out and the list would be empty.
    seven->setCondition("id == 7");
    group->addChild(std::move(ownedSeven));
    auto ownedEight = floatSv(8, "Eight");
    SVDefinition<float>* eight = ownedEight.get();
    eight->setCondition("id == 7");
    group->addChild(std::move(ownedEight));
    structure.addChild(std::move(ownedGroup));
    Populated populated(structure);
    EXPECT_EQ((std::vector<UWord>{107, 117}), populated.ids());
}

TEST(OxaObjectStructureTest, AliasIsComposedLikeTheName)
{
    OxaObjectStructure structure;
    auto ownedGroup = channels(2, 0, 10);
    MemberGroup* group = ownedGroup.get();
    group->addChild(floatSv(1, "Gain", "Level"));
    // Without an alias the composed alias must stay empty too; otherwise the second Trim, id 2 +
    // 10 = 12, would carry the bare group part as alias.
    group->addChild(floatSv(2, "Trim"));
    structure.addChild(std::move(ownedGroup));
    Populated populated(structure);
    EXPECT_EQ(11, populated.object.getSvId("Channel_2_Level", InternalAddress(), true));
    EXPECT_EQ("", populated.object.getSv(12, InternalAddress())->getAlias());
}

TEST(OxaObjectStructureTest, CloneWritesTheSameStreamAndPopulatesAlike)
{
    std::unique_ptr<OxaObjectStructure> original = gainStructure();
    // The clone is handed to a unique_ptr, as the caller owns it. Equal bytes show that the stored
    // state was copied; populating both then shows that the copy also works by itself.
    std::unique_ptr<OxaObjectStructure> copy(original->clone());
    OxaMemoryStream first;
    original->writeTo(first);
    OxaMemoryStream second;
    copy->writeTo(second);
    EXPECT_EQ(first.getBytes(), second.getBytes());

    Populated a(*original);
    Populated b(*copy);
    EXPECT_EQ(a.ids(), b.ids());
    for (UWord id : a.ids())
        EXPECT_EQ(a.name(id), b.name(id));
}

TEST(OxaObjectStructureTest, StoredSvsComeBackThroughTheirDefinitions)
{
    std::unique_ptr<OxaObjectStructure> structure = gainStructure();
    Populated populated(*structure);
    // One value is moved away from its default of 1.5. Without that, a reader that merely rebuilt
    // SVs from their definitions would pass the comparison below.
    populated.object.setSvValue<float>(122, -3.25f, InternalAddress());

    OxaMemoryStream stream;
    // The SVs are written one after another without a separator, so the loop further down must
    // read them in the same order of ids.
    for (UWord id : populated.ids())
        structure->writeSv(stream, *populated.object.getSv(id, InternalAddress()));

    std::unique_ptr<OxaObjectStructure> copy(structure->clone());
    OxaMemoryStream structureStream;
    copy->writeTo(structureStream);
    // SVs are read through a structure that was itself restored from a stream, not through the one
    // that wrote them. This works because the definition indices stored with the SVs mean the same
    // in both.
    OxaObjectStructure attached;
    OxaObject reader(6, 1700, "Gain2", nullptr);
    attached.readAndAttach(structureStream, &reader);
    EXPECT_EQ(&reader, attached.getOwner());
    for (UWord id : populated.ids()) {
        std::unique_ptr<SVBase> sv(attached.readSv(stream));
        EXPECT_EQ(id, sv->getId());
        EXPECT_EQ(populated.object.getSv(id, InternalAddress())->getOxaValue(InternalAddress(), false),
                  sv->getOxaValue(InternalAddress(), false));
    }
    // Every byte must be consumed: a reader that took too few for the last SV would leave a rest
    // behind.
    EXPECT_EQ(stream.size(), stream.getReadPosition());
}

TEST(OxaObjectStructureTest, UnknownDefinitionIndexIsASerializationError)
{
    OxaObjectStructure structure;
    OxaObject object(5, 1700, "Gain1", nullptr);
    // The temporary unique_ptr lives until the end of this statement, so the stream outlasts the
    // read. What is attached is the stored form of an empty structure, so index 3 below cannot
    // match a definition.
    structure.readAndAttach(*std::unique_ptr<OxaMemoryStream>([] {
        OxaObjectStructure empty;
        auto s = std::make_unique<OxaMemoryStream>();
        empty.writeTo(*s);
        return s;
    }()),
                            &object);
    OxaMemoryStream stream;
    stream.writeULong(3);
    stream.writeUWord(1);
    try {
        structure.readSv(stream);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Serialization error : SV definition not found.", e.what());
    }
}

TEST(OxaObjectStructureTest, WithoutCompactNamesNothingIsDerived)
{
    std::unique_ptr<OxaObjectStructure> structure = gainStructure();
    Populated populated(*structure);
    OxaString name = "untouched";
    // Without compact names the output argument is left alone, even though the object does hold SV
    // 102 under a composed name. Callers can therefore keep a fallback in the string.
    structure->getSvName(102, name);
    EXPECT_EQ("untouched", name);
    EXPECT_FALSE(structure->hasSvName("Channel_1_Gain"));
    try {
        structure->getSvId("Channel_1_Gain");
        FAIL();
    } catch (const BadSVException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Channel_1_Gain"));
    }
}

TEST(OxaObjectStructureTest, CompactNamesAreDerivedBothWays)
{
    std::unique_ptr<OxaObjectStructure> structure = withCompactNames(*gainStructure());
    ASSERT_TRUE(structure->hasCompactNames());
    Populated populated(*structure);
    // The SV stores no name of its own; what getName returns in the loop below is derived from the
    // structure through the id.
    EXPECT_FALSE(populated.object.getSv(112, InternalAddress())->hasInstanceName());

    struct Case
    {
        UWord id;
        const char* name;
    };
    for (const Case& c : {Case{1, "Level"}, Case{102, "Channel_1_Gain"}, Case{133, "Channel_4_Mute"}}) {
        OxaString name;
        structure->getSvName(c.id, name);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.name, populated.name(c.id));
        EXPECT_TRUE(structure->hasSvName(c.name));
        EXPECT_EQ(c.id, structure->getSvId(c.name));
    }
    // Past the last repetition, or an SV the object does not hold.
    EXPECT_THROW(structure->getSvId("Channel_5_Gain"), BadSVException);
    // 142 would be Gain in a fifth repetition, 2 + 100 + 4 * 10. Unlike a structure without
    // compact names, this one clears the output instead of leaving it untouched.
    OxaString name = "untouched";
    structure->getSvName(142, name);
    EXPECT_EQ("", name);
}

TEST(OxaObjectStructureTest, AnObjectAnswersItsStructuresMemberNames)
{
    std::unique_ptr<OxaObjectStructure> compact = withCompactNames(*gainStructure());
    // Makes getStructure and the inherited constructors reachable for the test without changing
    // OxaObject.
    struct WithStructure : OxaObject
    {
        using OxaObject::getStructure;
        using OxaObject::OxaObject;
    };
    KstTest::FakeVD vd(1, "Preset");
    auto ownedObject = std::make_unique<WithStructure>(5, 1700, "Gain5", compact.get());
    auto* object = ownedObject.get();
    vd.addChild(std::move(ownedObject));
    // Going through getStructure() populates whichever structure the object itself consults, so
    // the test need not assume that it is the very instance passed to the constructor.
    object->getStructure()->populate(object, nullptr, LocalObjectAddress(), nullptr, nullptr);
    OxaString name;
    object->getStructureInfo(102, name);
    EXPECT_EQ("Channel_1_Gain", name);

    // An object constructed with a null structure has nothing to derive names from and leaves the
    // string as it was.
    OxaObject bare(6, 1700, "Bare", nullptr);
    name = "untouched";
    bare.getStructureInfo(102, name);
    EXPECT_EQ("untouched", name);
}

TEST(OxaObjectStructureTest, ZeroIdStepAnswersNoMemberInfo)
{
    OxaObjectStructure structure;
    // With step 0 both repetitions map to 1 + 100 = 101, so the repetition cannot be worked out
    // from the id, and the lookup answers false instead of picking one.
    auto ownedGroup = channels(2, 100, 0);
    MemberGroup* group = ownedGroup.get();
    group->addChild(floatSv(1, "Gain"));
    structure.addChild(std::move(ownedGroup));
    MemberInfo info;
    EXPECT_FALSE(group->getMemberInfo(101, info));
}

TEST(OxaObjectStructureTest, DerivedMemberInfoOfTheDefinition)
{
    std::unique_ptr<SVDefinition<float>> definition(floatSv(5, "Gain"));
    MemberInfo info;
    EXPECT_TRUE(definition->getMemberInfo(5, info));
    EXPECT_EQ("Gain", info.getPrefix(MemberInfo::Leaf));
    EXPECT_FALSE(definition->getMemberInfo(6, info));

    int id = 0;
    // The composed name carries its group part in front, so the definition compares only its own
    // "Gain" with the text and reports its own id, 5.
    EXPECT_TRUE(definition->getIdFromName("Input_2_Gain", id));
    EXPECT_EQ(5, id);
    EXPECT_FALSE(definition->getIdFromName("Input_2_Trim", id));
    // An unnamed definition has nothing to compare and accepts whatever name it is asked for.
    std::unique_ptr<SVDefinition<float>> unnamed(floatSv(9, ""));
    EXPECT_TRUE(unnamed->getIdFromName("anything", id));
    EXPECT_EQ(9, id);
}

TEST(OxaObjectStructureTest, DefinitionAnswersItsIdToScripts)
{
    std::unique_ptr<SVDefinition<float>> definition(floatSv(7, "Gain"));
    EXPECT_TRUE(definition->hasVariable("id"));
    EXPECT_FALSE(definition->hasVariable("ID"));
    EXPECT_EQ(OxaType::UWord, definition->getVariable("id").getType());
    EXPECT_EQ(7, definition->getVariable("id").toDouble());
}

TEST(OxaObjectStructureTest, OwnerIsNeededForOwnerAndDerivedNames)
{
    // The definition stands alone, outside a structure, so there is no owner to return and none
    // from which to derive a name.
    std::unique_ptr<SVDefinition<float>> definition(floatSv(7, "Gain"));
    EXPECT_THROW(definition->getOwner(), OwnerNotSetException);
    EXPECT_THROW(definition->getNameForId(7), OwnerNotSetException);
}

TEST(OxaObjectStructureTest, DefaultDefinitionFlags)
{
    SVDefinition<OxaUnits> definition;
    EXPECT_EQ(0x10000u, definition.getFlags());
    EXPECT_EQ(7, definition.getInstanceFlags());
    EXPECT_TRUE(definition.isInPreset());
    EXPECT_FALSE(definition.isSensor());
    EXPECT_EQ(125, definition.getValueType());
}

TEST(OxaObjectStructureTest, LawsAreResolvedByIdAndType)
{
    // The laws have to be registered before the first definition is constructed, since a
    // definition looks up its law by id. An unknown id, or a law made for another value type, ends
    // in the default law of the definition's own type.
    registerBuiltInControlLaws();
    std::unique_ptr<SVDefinition<unsigned char>> matching =
        std::make_unique<SVDefinition<unsigned char>>(1, 1501, "A", "", 0, 7, 0, 10, 0);
    EXPECT_EQ(getControlLaw(1501), matching->getControlLawBase());

    std::unique_ptr<SVDefinition<unsigned char>> missing =
        std::make_unique<SVDefinition<unsigned char>>(1, 4711, "B", "", 0, 7, 0, 10, 0);
    EXPECT_EQ(defaultControlLaw<unsigned char>(), missing->getControlLaw());
    EXPECT_TRUE(missing->getEnumList().empty());

    // Only the constructor runs while output is captured, so the message about law 1501 must come
    // from construction. That law fits unsigned char, as the first case shows, but not float.
    testing::internal::CaptureStdout();
    std::unique_ptr<SVDefinition<float>> mismatched =
        std::make_unique<SVDefinition<float>>(3, 1501, "C", "", 0, 7, 0, 10, 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(defaultControlLaw<float>(), mismatched->getControlLaw());
    EXPECT_NE(std::string::npos, output.find("control law 1501")) << output;
}

TEST(OxaObjectStructureTest, DefinitionStreamRoundTrip)
{
    // The values differ from the defaults, so a field skipped on reading would be noticed. Law
    // 4711 is not resolved here, yet its id must survive the round trip.
    std::unique_ptr<SVDefinition<short>> definition =
        std::make_unique<SVDefinition<short>>(9, 4711, "Gain", "G", 0x50002, 3, -5, 5, 2);
    definition->setCondition("Chan > 1");
    definition->setLocation("@ LINE : 9");
    definition->setVariable("Colour", OxaValue(OxaString("red")));
    definition->addChild(std::make_unique<EnumDefinition>("Off", false));
    // The text list is stored separately from the enum children: two texts but one child go in,
    // and the same has to come out.
    definition->setEnumList({"Off", "On"});
    int counter = 4;
    // The definition takes the counter's current value, 4, as its index.
    definition->assignIndex(nullptr, counter);

    OxaMemoryStream stream;
    writeStructureMember(stream, *definition);
    std::unique_ptr<StructureMember> member(readStructureMember(stream));
    SVDefinition<short>* copy = dynamic_cast<SVDefinition<short>*>(member.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(4, copy->getIndex());
    EXPECT_EQ(9, copy->getId());
    EXPECT_EQ(4711, copy->getControlLawId());
    EXPECT_EQ("Gain", copy->getName());
    EXPECT_EQ("G", copy->getAlias());
    EXPECT_EQ(0x50002u, copy->getFlags());
    EXPECT_EQ(3, copy->getInstanceFlags());
    EXPECT_EQ((std::vector<OxaString>{"Off", "On"}), copy->getEnumList());
    EXPECT_EQ(-5, copy->getMin());
    EXPECT_EQ(5, copy->getMax());
    EXPECT_EQ(2, copy->getDefault());
    EXPECT_EQ("Chan > 1", copy->getCondition());
    EXPECT_EQ("@ LINE : 9", copy->getLocation());
    EXPECT_EQ("red", copy->findVariable("Colour", OxaValue(0)).toString());
    ASSERT_EQ(1u, copy->getChildren().size());
    EXPECT_EQ(MemberType::Enum, copy->getChildren()[0]->getType());

    // Writing the copy once more also covers stored fields that the comparisons above do not look
    // at.
    OxaMemoryStream again;
    writeStructureMember(again, *copy);
    EXPECT_EQ(stream.getBytes(), again.getBytes());
}

TEST(OxaObjectStructureTest, OldDefinitionStreamsKeepDefaultInstanceFlags)
{
    // Instance flags 2 are chosen to differ from the default 7, so the results show whether the
    // flags were read from the stream or kept from the constructor.
    SVDefinition<int> definition(1, 0, "A", "", 0, 2, 0, 1, 0);
    OxaMemoryStream current;
    definition.write(current);
    const std::vector<UByte>& bytes = current.getBytes();
    // Base (4 x ULong), index, id, law, name, alias, class flags: the instance flags follow.
    const std::size_t flagsAt = 16 + 4 + 2 + 2 + 5 + 4 + 4;
    // The old layouts are made by cutting bytes out of a current stream. Version 8 still has the
    // instance flags but no map counts, so 2 has to come back.
    VersionedStream version8(8);
    std::vector<UByte> withoutMaps(bytes.begin(), bytes.end());
    // min attribute: id 2, name 4, three Longs 12, enum count 4, map count 4; drop both map counts.
    const std::size_t minAt = flagsAt + 2 + 1 + 4;
    // With flagsAt = 37 and minAt = 44, the map count of min starts at 44 + 22 = 66 and that of
    // max at 66 + 26 = 92. A longer name or a new field in front shifts all of these offsets.
    const std::size_t mapOfMin = minAt + 2 + 4 + 12 + 4;
    const std::size_t mapOfMax = mapOfMin + 4 + 2 + 4 + 12 + 4;
    // The later count is removed first; erasing the one at 66 first would move the one at 92 four
    // bytes forward and make its offset wrong.
    withoutMaps.erase(withoutMaps.begin() + mapOfMax, withoutMaps.begin() + mapOfMax + 4);
    withoutMaps.erase(withoutMaps.begin() + mapOfMin, withoutMaps.begin() + mapOfMin + 4);
    version8.writeBytes(withoutMaps.data(), static_cast<ULong>(withoutMaps.size()));
    SVDefinition<int> from8;
    from8.read(version8);
    EXPECT_EQ(2, from8.getInstanceFlags());
    EXPECT_EQ(1, from8.getMax());
    EXPECT_EQ(version8.size(), version8.getReadPosition());

    // Version 4 has no instance flags either: the default 7 stays.
    VersionedStream version4(4);
    withoutMaps.erase(withoutMaps.begin() + flagsAt, withoutMaps.begin() + flagsAt + 2);
    version4.writeBytes(withoutMaps.data(), static_cast<ULong>(withoutMaps.size()));
    SVDefinition<int> from4;
    from4.read(version4);
    EXPECT_EQ(7, from4.getInstanceFlags());
    EXPECT_EQ(1, from4.getMax());
    EXPECT_EQ(version4.size(), version4.getReadPosition());
}

TEST(OxaObjectStructureTest, UnknownValueTypeIsAStreamError)
{
    OxaMemoryStream stream;
    stream.writeULong(3);
    // The reader finds value type 13, for which it has no definition class, and reports a damaged
    // stream instead of returning a member.
    stream.writeUByte(13);
    EXPECT_THROW(readStructureMember(stream), OxaStreamReadException);
}

TEST(OxaObjectStructureTest, NestedObjectTakesTheFirstFreeIdAfterItsOwner)
{
    // The registry outlives this test, so the class is taken out again at the end, after the inner
    // block has destroyed the objects built from it.
    OxaObjectFactory::registerStructure(1799, "NestedMeter", OxaObjectStructure());
    {
        // The nested object is initialised, which needs the device.
        Device device(1, 0, 0x5678, "DEV1");
        auto ownedVd = std::make_unique<VD>(1, 1110, "Preset", nullptr);
        VD& vd = *ownedVd;
        device.getNode().addVD(std::move(ownedVd));
        auto ownedOwner = std::make_unique<OxaObject>(4, 1700, "Gain4", nullptr);
        OxaObject* owner = ownedOwner.get();
        vd.addChild(std::move(ownedOwner));
        vd.addChild(std::make_unique<OxaObject>(5, 1700, "Gain5", nullptr));
        // Ids 5 and 6 are both taken, one by a sibling of the owner and one by a child. The search
        // from 4 upwards must see both levels to arrive at 7.
        owner->addChild(std::make_unique<OxaObject>(6, 1700, "Gain6", nullptr));

        OxaObjectStructure structure;
        auto ownedGroup = channels(1, 0, 1);
        MemberGroup* group = ownedGroup.get();
        auto ownedNested = std::make_unique<OxaObjectDefinition>(1799, "Meter");
        OxaObjectDefinition* nested = ownedNested.get();
        nested->addChild(floatSv(3, "Peak"));
        group->addChild(std::move(ownedNested));
        structure.addChild(std::move(ownedGroup));
        structure.populate(owner, nullptr, LocalObjectAddress(), nullptr, nullptr);

        OxaObject* child = owner->getObjectByName("Channel_1_Meter", InternalAddress(), true);
        EXPECT_EQ(7u, child->getId());
        EXPECT_EQ(1799, child->getClassId());
        EXPECT_EQ(owner, child->getParent());
        // Members inside the nested definition belong to the owner.
        EXPECT_EQ("Channel_1_Peak", owner->getSv(3, InternalAddress())->getName());
        EXPECT_FALSE(structure.isInObject());
    }
    OxaObjectFactory::unregisterStructure(1799);
}

TEST(OxaObjectStructureTest, NestedObjectOfAnUnknownClassFails)
{
    VD vd(1, 1110, "Preset", nullptr);
    auto ownedOwner = std::make_unique<OxaObject>(4, 1700, "Gain4", nullptr);
    OxaObject* owner = ownedOwner.get();
    vd.addChild(std::move(ownedOwner));
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : nested.xml");
    auto ownedNested = std::make_unique<OxaObjectDefinition>(1798, "Missing");
    OxaObjectDefinition* nested = ownedNested.get();
    nested->setLocation("@ LINE : 3");
    structure.addChild(std::move(ownedNested));
    try {
        structure.populate(owner, nullptr, LocalObjectAddress(), nullptr, nullptr);
        // The failure must surface as an exception carrying both locations; reaching this line
        // means that an unregistered class was silently accepted.
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Unknown processing object type = 1798\n@ LINE : 3\nIN FILE : nested.xml", e.what());
    }
}

TEST(OxaObjectStructureTest, StandaloneAttributesRoundTrip)
{
    OxaObjectStructure structure;
    Attribute<int> attribute(3, "NumChans", 1, 8, 4, nullptr);
    OxaMemoryStream stream;
    structure.writeAttribute(stream, attribute);
    // A leading 0 marks an attribute without a definition. Its name and limits are then stored in
    // full, which is why they can be read back without any matching member in the structure.
    EXPECT_EQ(0, stream.getBytes()[0]);
    std::unique_ptr<AttributeBase> copy(structure.readAttribute(stream));
    EXPECT_EQ(3, copy->getId());
    EXPECT_EQ("NumChans", copy->getName());
    EXPECT_EQ(4, copy->getOxaValue().getValue<int>());
    EXPECT_EQ(8, copy->getMaxOxaValue().getValue<int>());
}

TEST(OxaObjectStructureTest, AttributesWithADefinitionAreStoredByIndex)
{
    // A minimal definition: the index is what ends up in the stream, and the two value getters
    // exist merely to satisfy the interface.
    class Definition : public IAttributeDefinition
    {
    public:
        int getIndex() const override { return 9; }
        OxaValue getAttributeValue(const OxaString&, const OxaValue& fallback) const override { return fallback; }
        PropertyMap getAttributeValues() const override { return PropertyMap(); }
    } definition;
    OxaObjectStructure structure;
    Attribute<int> attribute(3, "NumChans", 1, 8, 4, &definition);
    OxaMemoryStream stream;
    structure.writeAttribute(stream, attribute);
    const std::vector<UByte> head(stream.getBytes().begin(), stream.getBytes().begin() + 7);
    // The leading 1 marks a stored definition index, followed by that index as four bytes, high
    // byte first (9), and the attribute id as two bytes (3).
    EXPECT_EQ((std::vector<UByte>{1, 0, 0, 0, 9, 0, 3}), head);
    try {
        // The empty structure knows no definition with index 9, so the attribute cannot be
        // rebuilt, although writing it went through.
        structure.readAttribute(stream);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Serialization error : Attribute definition not found.", e.what());
    }
}

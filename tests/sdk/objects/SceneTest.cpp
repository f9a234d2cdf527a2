/*
 * Checks how a Scene picks SVs by class flags, stores values under their addresses and survives a
 * write and a read. Tree supplies the live objects: VD 2 holds object 10, so an SV with id 1 lands
 * at (2, 10, 1). DefaultedSV lets the last test tell a default from a current value.
 */
#include "objects/Scene.h"

#include "objects/DefaultValuesScene.h"

#include "objects/Node.h"
#include "objects/VD.h"
#include "support/ByteBufferStream.h"
#include "support/FakeFloatSV.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kst;
using KstTest::FakeFloatSV;

namespace {

using KstTest::internal;

// Answers its default through the SV attribute code 6.
class DefaultedSV : public FakeFloatSV
{
public:
    DefaultedSV(OxaObject* owner, UWord svId)
        : FakeFloatSV(owner, svId)
    {
    }
    OxaValue getAttribute(UWord code) override { return code == 6 ? OxaValue(-3.0f) : OxaValue(); }
};

struct Tree
{
    // Members initialise in declaration order and each initializer uses the member before it, so
    // node, vd and object must stay in this order.
    Tree()
        : node(1, 1110)
        , vd(KstTest::handOver(std::make_unique<VD>(2, 1110, "Main", nullptr),
                               [this](std::unique_ptr<VD> created) { node.addVD(std::move(created)); }))
        , object(KstTest::addChild(*vd, std::make_unique<OxaObject>(10, 1700, "Gain", nullptr)))
    {
    }
    FakeFloatSV* sv(UWord id, ULong flags, float value)
    {
        auto ownedResult = std::make_unique<FakeFloatSV>(object, id, flags);
        FakeFloatSV* result = ownedResult.get();
        object->addSv(std::move(ownedResult));
        result->setValue(value, internal, false);
        return result;
    }
    Node node;
    VD* vd;
    OxaObject* object;
};

} // namespace

TEST(SceneTest, FilterOnClassFlags)
{
    Tree tree;
    // A new scene takes 0x10000 but refuses 0x10002, which has one more bit set, and 0x0, which
    // lacks the high bit.
    FakeFloatSV* preset = tree.sv(1, 0x10000, 1.0f);
    FakeFloatSV* sensor = tree.sv(2, 0x10002, 2.0f);
    FakeFloatSV* plain = tree.sv(3, 0x0, 3.0f);

    Scene scene("Scene", 4);
    scene.addSv(preset);
    scene.addSv(sensor);
    scene.addSv(plain);
    ASSERT_EQ(1u, scene.size());
    EXPECT_EQ(OxaValue(1.0f), scene[LocalSVAddress(2, 10, 1)]);

    // Adding the same SV again overwrites the entry at its address: the size stays 1 while the
    // value goes from 1 to 5.
    preset->setValue(5.0f, internal, false);
    scene.addSv(preset);
    EXPECT_EQ(1u, scene.size());
    EXPECT_EQ(OxaValue(5.0f), scene[LocalSVAddress(2, 10, 1)]);

    scene.setFlagMasks(0, 0);
    scene.addSv(sensor);
    scene.addSv(plain);
    EXPECT_EQ(3u, scene.size());
}

TEST(SceneTest, RecordRoundTrip)
{
    Scene scene("Front", 3);
    scene[LocalSVAddress(2, 10, 7)] = OxaValue(1.5f);
    scene[LocalSVAddress(1, 5, 2)] = OxaValue(OxaString("x"));
    ByteBufferStream stream;
    scene.write(stream);
    // Numbers go out high byte first. Entries follow in address order, not insertion order, each
    // as SV id, VD, object, a type byte and the value, so (1, 5, 2) precedes (2, 10, 7).
    EXPECT_EQ("00 00 00 05 46 72 6F 6E 74 00 03 00 00 00 02 "
              "00 02 01 00 00 00 05 09 00 00 00 01 78 "
              "00 07 02 00 00 00 0A 06 3F C0 00 00",
              stream.hex());

    // The target starts with other content, so the final equality shows that read replaces old
    // entries instead of merging.
    Scene read("Other", 9);
    read[LocalSVAddress(9, 9, 9)] = OxaValue(1);
    read.read(stream);
    EXPECT_EQ("Front", read.getName());
    EXPECT_EQ(3, read.getNumber());
    typedef std::map<LocalSVAddress, OxaValue> Entries;
    EXPECT_TRUE(static_cast<const Entries&>(scene) == static_cast<const Entries&>(read));
}

TEST(SceneTest, DefaultValuesSceneTakesTheDefault)
{
    Tree tree;
    auto ownedSv = std::make_unique<DefaultedSV>(tree.object, 8);
    DefaultedSV* sv = ownedSv.get();
    tree.object->addSv(std::move(ownedSv));
    // The current 12 differs from the default -3, so a stored -3 must come from the attribute.
    sv->setValue(12.0f, internal, false);
    DefaultValuesScene scene("Defaults", 1);
    scene.addSv(sv);
    ASSERT_EQ(1u, scene.size());
    EXPECT_EQ(OxaValue(-3.0f), scene.begin()->second);
    EXPECT_EQ(LocalSVAddress(2, 10, 8), scene.begin()->first);
}

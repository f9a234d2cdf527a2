/*
 * The address types are checked for how they unpack, sort, compare and travel through streams. The
 * local addresses share a device number and an object id, and the longer ones add a sub-id that is
 * written first but compared last. The global addresses add a session, which travels with the
 * address but takes no part in equality.
 */
#include "support/StreamTestSupport.h"

#include "addresses/InternalAddress.h"
#include "addresses/LocalAttributeAddress.h"
#include "addresses/LocalDAAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "addresses/LocalSVAddress.h"
#include "addresses/NetObjectAddress.h"
#include "base/Exceptions.h"
#include "console/ConsoleAddress.h"
#include "values/OxaMemoryPropertyStream.h"

#include <gtest/gtest.h>

#include <map>

using namespace Kst;

TEST(LocalObjectAddress, PackedForm)
{
    // The packed form keeps the device number in the top 8 bits and the object id in the lower 24.
    // 0xFF000001 therefore gives device 255, not -1, and object 1.
    const LocalObjectAddress a((3u << 24) | 42u);
    EXPECT_EQ(a.getVdNumber(), 3);
    EXPECT_EQ(a.getObjectId(), 42u);
    EXPECT_EQ(a.getPacked(), (3u << 24) | 42u);
    const LocalObjectAddress b(0xFF000001u);
    EXPECT_EQ(b.getVdNumber(), 255);
    EXPECT_EQ(b.getObjectId(), 1u);
    // Converting from a network address drops the node, here 100, and keeps device and object.
    EXPECT_EQ(LocalObjectAddress(NetObjectAddress(100, 2, 7)), LocalObjectAddress(2, 7));
    EXPECT_EQ(NetObjectAddress(9, (2u << 24) | 7u).getObjectAddress(), LocalObjectAddress(2, 7));
}

TEST(LocalObjectAddress, Order)
{
    EXPECT_LT(LocalObjectAddress(1, 5), LocalObjectAddress(2, 0));
    EXPECT_LT(LocalObjectAddress(1, 5), LocalObjectAddress(1, 6));
    // Given separately, the object id uses its full 32 bits. A signed comparison would treat
    // 0x80000000 as negative and put it first.
    EXPECT_LT(LocalObjectAddress(1, 0x7FFFFFFF), LocalObjectAddress(1, 0x80000000u)); // unsigned
    EXPECT_FALSE(LocalObjectAddress(2, 0) < LocalObjectAddress(1, 5));
    EXPECT_LT(LocalSVAddress(1, 5, 2), LocalSVAddress(1, 5, 3));
    EXPECT_LT(LocalSVAddress(1, 5, 9), LocalSVAddress(1, 6, 0));
    // The device number outweighs the rest: object 5 with the highest attribute id still sorts
    // before object 0 on the next device.
    EXPECT_LT(LocalAttributeAddress(0, 5, 0xFFFF), LocalAttributeAddress(1, 0, 0));
    EXPECT_LT(LocalDAAddress(1, 5, 1), LocalDAAddress(1, 5, 0x80000000u));

    std::map<LocalSVAddress, int> scene{{LocalSVAddress(1, 5, 3), 1}, {LocalSVAddress(1, 5, 2), 2}};
    EXPECT_EQ(scene.begin()->second, 2);
}

TEST(LocalAddresses, StreamLayouts)
{
    struct Case
    {
        const char* name;
        std::function<void(OxaStream&)> write;
        std::vector<UByte> bytes;
    } cases[] = {
        {"object", [](OxaStream& s) { s << LocalObjectAddress(2, 7); }, {0x02, 0, 0, 0, 0x07}},
        {"sv", [](OxaStream& s) { s << LocalSVAddress(2, 7, 9); }, {0x00, 0x09, 0x02, 0, 0, 0, 0x07}},
        {"attribute",
         [](OxaStream& s) { s << LocalAttributeAddress(2, 7, 0x0102); },
         {0x01, 0x02, 0x02, 0, 0, 0, 0x07}},
        {"da",
         [](OxaStream& s) { s << LocalDAAddress(LocalObjectAddress(2, 7), 0x01020304); },
         {0x01, 0x02, 0x03, 0x04, 0x02, 0, 0, 0, 0x07}},
    };
    for (const Case& c : cases) {
        OxaMemoryStream out(100);
        c.write(out);
        EXPECT_EQ(bytesOf(out), c.bytes) << c.name;
    }

    // Two addresses lie back to back, 7 and 9 bytes long, so a wrong length in the first would
    // spoil the second.
    ByteStream in({0x00, 0x09, 0x02, 0, 0, 0, 0x07, 0x01, 0x02, 0x03, 0x04, 0x02, 0, 0, 0, 0x07});
    LocalSVAddress sv;
    LocalDAAddress da;
    in >> sv >> da;
    EXPECT_EQ(sv, LocalSVAddress(2, 7, 9));
    EXPECT_EQ(da.getParameterId(), 0x01020304u);
    EXPECT_EQ(da.getObjectAddress(), LocalObjectAddress(2, 7));

    LocalAttributeAddress unchanged(1, 1, 1);
    // The stream ends after the device byte. The attribute id 5 was readable, yet the target keeps
    // 1, so a failed read must not leave a half-filled address.
    ByteStream shortStream({0x00, 0x05, 0x02});
    EXPECT_THROW(shortStream >> unchanged, OxaStreamReadException);
    EXPECT_EQ(unchanged.getAttributeId(), 1);
}

TEST(NetObjectAddress, StreamFormAndVersionGate)
{
    NetObjectAddress address(100, 2, 7);
    address.setSession(Session(1));
    OxaMemoryStream out(100);
    out << address;
    const std::vector<UByte> expected{0x00, 0x01, 0x00, 0x64, 0x02, 0x00, 0x00, 0x00, 0x07};
    EXPECT_EQ(bytesOf(out), expected);

    NetObjectAddress current;
    ByteStream in(expected);
    in >> current;
    EXPECT_EQ(current.getUserId(), 1);
    EXPECT_EQ(current.getNodeAddress(), 100);

    std::vector<UByte> old = ulongs({1, 1, 0, 7});
    // The old form has no session, so its two bytes are skipped when copying. The reader must go
    // by the stream version: user id 0, then node 100 from the bytes 00 64.
    old.insert(old.end(), expected.begin() + 2, expected.end());
    OxaMemoryPropertyStream version7(old.data(), static_cast<ULong>(old.size()));
    NetObjectAddress fromOld;
    version7 >> fromOld;
    EXPECT_EQ(fromOld.getUserId(), 0);
    EXPECT_EQ(fromOld.getNodeAddress(), 100);
    EXPECT_EQ(fromOld.getObjectAddress(), LocalObjectAddress(2, 7));
}

TEST(GlobalAddress, EqualityComparesKindFirst)
{
    NetObjectAddress a(100, 2, 7), b(100, 2, 7), c(101, 2, 7);
    b.setSession(Session(5));
    // The addresses differ in session alone, 5 against the default 0, and still count as equal.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(InternalAddress(0) == InternalAddress());
    EXPECT_EQ(InternalAddress().getUserId(), 1);
    EXPECT_EQ(InternalAddress(0).getUserId(), 0);
    EXPECT_EQ(NetObjectAddress().getUserId(), 0);

    // Two separate variables give two different pointers, even though both hold 0. The console
    // address is compared by that pointer, and nothing here uses it as a real console.
    const int consoleA = 0, consoleB = 0;
    const ConsoleAddress first(reinterpret_cast<const Console*>(&consoleA));
    ConsoleAddress same(reinterpret_cast<const Console*>(&consoleA));
    same.setSession(Session(0));
    const ConsoleAddress other(reinterpret_cast<const Console*>(&consoleB));
    EXPECT_EQ(first.getUserId(), 1);
    EXPECT_TRUE(first == same);
    EXPECT_FALSE(first == other);

    const GlobalAddress* all[] = {&a, &first, static_cast<const GlobalAddress*>(nullptr)};
    const InternalAddress internal;
    all[2] = &internal;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i]->getAddressType(), static_cast<GlobalAddress::AddressType>(i == 0 ? 0 : i == 1 ? 1 : 2));
        // Comparing each pair through the base class shows that addresses of different kinds are
        // unequal in both directions, and that each equals itself.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(*all[i] == *all[j], i == j) << i << "," << j;
    }

    // A copy takes over the session as well, here 0, and is still equal to the address with
    // session 1.
    ConsoleAddress copy(same);
    EXPECT_EQ(copy.getUserId(), 0);
    EXPECT_TRUE(copy == first);
}

/*
 * Checks the maps from id and name to control law through the free functions that register, look
 * up and clear them. Those maps outlive a single test, so the fixture empties them before and
 * after each one. Ownership becomes visible through a law that counts its live instances in a
 * fixture variable: registering moves a law in, and a falling count shows that the registry has
 * deleted it.
 */
#include "laws/ControlLawRegistry.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"

#include "support/ExceptionMessage.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kst {
namespace {

// Counts live instances so that deletions can be seen.
class CountedLaw : public ControlLaw<int>
{
public:
    explicit CountedLaw(int* alive)
        : ControlLaw<int>(noneUnits(), 0, 1, OutValue<int>(), OutValue<int>())
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedLaw() override { --*m_alive; }

private:
    int* m_alive;
};

// Registered laws keep a pointer to alive and write to it when they die, so TearDown has to clear
// the registry while this member still exists.
class ControlLawRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { clearControlLaws(); }
    void TearDown() override { clearControlLaws(); }

    int alive = 0;
};

TEST_F(ControlLawRegistryTest, MissingIdAndNameThrowWithTheirTexts)
{
    EXPECT_EQ(messageOf<BadSVTypeException>([] { getControlLaw(1234); }), "SV type missmatch. SV id = 1234");
    EXPECT_EQ(messageOf<BadSVTypeException>([] { getControlLawID("Nowhere"); }),
              "SV type missmatch. SV className = Nowhere");
    EXPECT_EQ(messageOf<BadSVTypeException>([] { getControlLawByName("Nowhere"); }),
              "SV type missmatch. SV className = Nowhere");
    EXPECT_FALSE(hasControlLaw(UWord(1234)));
    EXPECT_FALSE(hasControlLaw("Nowhere"));
}

TEST_F(ControlLawRegistryTest, RegisteredLawsAreFoundByIdAndName)
{
    auto owned = std::make_unique<CountedLaw>(&alive);
    // The raw pointer has to be taken before the move, which leaves owned empty.
    CountedLaw* law = owned.get();
    registerControlLaw(200, std::move(owned), "N");
    EXPECT_EQ(getControlLaw(200), law);
    EXPECT_EQ(getControlLawID("N"), 200);
    EXPECT_EQ(getControlLawByName("N"), law);
    EXPECT_TRUE(hasControlLaw(UWord(200)));
    EXPECT_TRUE(hasControlLaw("N"));
    EXPECT_FALSE(hasControlLaw("n"));
}

TEST_F(ControlLawRegistryTest, SameNameOtherIdKeepsBothLaws)
{
    auto ownedA = std::make_unique<CountedLaw>(&alive);
    CountedLaw* a = ownedA.get();
    registerControlLaw(200, std::move(ownedA), "N");
    // The second registration takes over the name, but the first law stays reachable by its id, so
    // both instances live until the clear.
    registerControlLaw(201, std::make_unique<CountedLaw>(&alive), "N");
    EXPECT_EQ(getControlLawID("N"), 201);
    EXPECT_EQ(getControlLaw(200), a);
    EXPECT_EQ(alive, 2);
    clearControlLaws();
    EXPECT_EQ(alive, 0);
}

TEST_F(ControlLawRegistryTest, SameIdReplacesAndDeletesTheEarlierLaw)
{
    auto ownedB = std::make_unique<CountedLaw>(&alive);
    CountedLaw* b = ownedB.get();
    registerControlLaw(200, std::make_unique<CountedLaw>(&alive), "N");
    registerControlLaw(200, std::move(ownedB), "M");
    EXPECT_EQ(alive, 1);
    // "N" came with the law that was just deleted, yet it leads to the replacement under id 200,
    // so neither name is left pointing at a dead object.
    EXPECT_EQ(getControlLawByName("N"), b);
    EXPECT_EQ(getControlLawByName("M"), b);
}

TEST_F(ControlLawRegistryTest, NullLawsAreStoredAndSkipped)
{
    registerControlLaw(300, nullptr, "Null");
    EXPECT_TRUE(hasControlLaw(UWord(300)));
    // A null law counts as registered: the lookup returns null here, whereas an id that was never
    // registered throws.
    EXPECT_EQ(getControlLaw(300), nullptr);
    auto ownedA = std::make_unique<CountedLaw>(&alive);
    CountedLaw* a = ownedA.get();
    registerControlLaw(301, nullptr, "Null2");
    setControlLaw(300, std::move(ownedA));
    EXPECT_EQ(getControlLaw(300), a);
}

TEST_F(ControlLawRegistryTest, ClearingEmptiesBothMaps)
{
    registerControlLaw(1500, std::make_unique<CountedLaw>(&alive), "BYTE");
    clearControlLaws();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(hasControlLaw(UWord(1500)));
    EXPECT_FALSE(hasControlLaw("BYTE"));
    EXPECT_THROW(getControlLaw(1500), BadSVTypeException);
    EXPECT_TRUE(ControlLawRegistry::byType().empty());
    EXPECT_TRUE(ControlLawRegistry::byName().empty());
}

} // namespace
} // namespace Kst

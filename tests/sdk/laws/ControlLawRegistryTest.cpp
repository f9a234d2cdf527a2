#include "laws/ControlLawRegistry.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"

#include <gtest/gtest.h>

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

class ControlLawRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { clearControlLaws(); }
    void TearDown() override { clearControlLaws(); }

    int alive = 0;
};

template <typename Call>
std::string messageOf(Call call)
{
    try {
        call();
    } catch (const BadSVTypeException& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(ControlLawRegistryTest, MissingIdAndNameThrowWithTheirTexts)
{
    EXPECT_EQ(messageOf([] { getControlLaw(1234); }), "SV type missmatch. SV id = 1234");
    EXPECT_EQ(messageOf([] { getControlLawID("Nowhere"); }), "SV type missmatch. SV className = Nowhere");
    EXPECT_EQ(messageOf([] { getControlLawByName("Nowhere"); }), "SV type missmatch. SV className = Nowhere");
    EXPECT_FALSE(hasControlLaw(UWord(1234)));
    EXPECT_FALSE(hasControlLaw("Nowhere"));
}

TEST_F(ControlLawRegistryTest, RegisteredLawsAreFoundByIdAndName)
{
    auto* law = new CountedLaw(&alive);
    EXPECT_TRUE(registerControlLaw(200, law, "N"));
    EXPECT_EQ(getControlLaw(200), law);
    EXPECT_EQ(getControlLawID("N"), 200);
    EXPECT_EQ(getControlLawByName("N"), law);
    EXPECT_TRUE(hasControlLaw(UWord(200)));
    EXPECT_TRUE(hasControlLaw("N"));
    EXPECT_FALSE(hasControlLaw("n"));
}

TEST_F(ControlLawRegistryTest, SameNameOtherIdKeepsBothLaws)
{
    auto* a = new CountedLaw(&alive);
    auto* b = new CountedLaw(&alive);
    registerControlLaw(200, a, "N");
    registerControlLaw(201, b, "N");
    EXPECT_EQ(getControlLawID("N"), 201);
    EXPECT_EQ(getControlLaw(200), a);
    EXPECT_EQ(alive, 2);
    clearControlLaws();
    EXPECT_EQ(alive, 0);
}

TEST_F(ControlLawRegistryTest, SameIdReplacesAndDeletesTheEarlierLaw)
{
    auto* a = new CountedLaw(&alive);
    auto* b = new CountedLaw(&alive);
    registerControlLaw(200, a, "N");
    registerControlLaw(200, b, "M");
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(getControlLawByName("N"), b);
    EXPECT_EQ(getControlLawByName("M"), b);
}

TEST_F(ControlLawRegistryTest, SameObjectAgainIsIgnored)
{
    auto* a = new CountedLaw(&alive);
    EXPECT_TRUE(registerControlLaw(200, a, "N"));
    EXPECT_TRUE(registerControlLaw(200, a, "Alias"));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(getControlLawByName("Alias"), a);
    EXPECT_TRUE(setControlLaw(200, a));
    EXPECT_EQ(getControlLaw(200), a);
}

TEST_F(ControlLawRegistryTest, OneObjectUnderTwoIdsIsRefused)
{
    auto* a = new CountedLaw(&alive);
    registerControlLaw(200, a, "N");
    EXPECT_FALSE(registerControlLaw(201, a, "Other"));
    EXPECT_FALSE(hasControlLaw(UWord(201)));
    EXPECT_FALSE(hasControlLaw("Other"));
    // Replacing 201's own law with a is refused too, and that law stays.
    auto* b = new CountedLaw(&alive);
    registerControlLaw(201, b, "B");
    EXPECT_FALSE(setControlLaw(201, a));
    EXPECT_EQ(getControlLaw(201), b);
    EXPECT_EQ(alive, 2);
    clearControlLaws();
    EXPECT_EQ(alive, 0);
}

TEST_F(ControlLawRegistryTest, NullLawsAreStoredAndSkipped)
{
    EXPECT_TRUE(registerControlLaw(300, nullptr, "Null"));
    EXPECT_TRUE(hasControlLaw(UWord(300)));
    EXPECT_EQ(getControlLaw(300), nullptr);
    auto* a = new CountedLaw(&alive);
    registerControlLaw(301, nullptr, "Null2");
    EXPECT_TRUE(setControlLaw(300, a));
    EXPECT_EQ(getControlLaw(300), a);
}

TEST_F(ControlLawRegistryTest, ClearingEmptiesBothMaps)
{
    registerControlLaw(1500, new CountedLaw(&alive), "BYTE");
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

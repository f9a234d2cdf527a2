/*
 * Checks how validators move a value a law would not accept. Most tests apply one validator
 * directly and compare both the resulting value and the returned changed flag. Two others attach
 * validators to a law and go through its validate call, where the law's own limit also takes part.
 */
#include "laws/ControlLaw.h"
#include "laws/IllegalRange.h"
#include "laws/SnapDisplayUnits.h"
#include "laws/SnapUnits.h"
#include "laws/UnitFamilies.h"
#include "laws/zelMcControlLaw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kst;

namespace {

using FloatLaw = ControlLaw<float>;
using Zel = zelMcControlLaw<float>;

// Builds a law without units and with default out values, for validators that need little more
// from the law than a range.
std::unique_ptr<FloatLaw> plainLaw(float min, float max)
{
    return std::make_unique<FloatLaw>(noneUnits(), min, max, OutValue<float>(), OutValue<float>());
}

// The value handed in, the value expected afterwards, and whether apply must report a change.
struct Case
{
    float value;
    float result;
    bool changed;
};

// Applies the validator alone, over the law's full range with both out flags off. The law's limit
// is not called here, so the results show the validator's own work.
void expectApplies(const FloatLaw::Validator& validator, const FloatLaw& law, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        float value = c.value;
        EXPECT_EQ(validator.apply(law, law.minimum(), law.maximum(), false, false, value), c.changed) << c.value;
        EXPECT_FLOAT_EQ(value, c.result) << c.value;
    }
}

TEST(LawValidatorsTest, IllegalRangeMovesValuesOutOfTheOpenInterval)
{
    const auto law = plainLaw(-100.0f, 100.0f);
    // The ends themselves are legal, so 0 and 16 stay. With mode 0 a value inside goes to the
    // lower end, even 8, which is halfway.
    expectApplies(IllegalRange<float>(0.0f, 16.0f, 0), *law,
                  {{8, 0, true}, {0, 0, false}, {16, 16, false}, {-5, -5, false}, {17, 17, false}});
    // Mode 2 picks the nearer end and a tie goes up: 15 is 5 away from both 10 and 20 and becomes
    // 20. Mode 1 takes the upper end, and an unknown mode such as 7 leaves the value alone.
    expectApplies(IllegalRange<float>(10.0f, 20.0f, 2), *law, {{14, 10, true}, {15, 20, true}, {16, 20, true}});
    expectApplies(IllegalRange<float>(10.0f, 20.0f, 1), *law, {{11, 20, true}});
    expectApplies(IllegalRange<float>(10.0f, 20.0f, 7), *law, {{11, 11, false}});
}

TEST(LawValidatorsTest, IllegalRangeAboveTheBandEndsOnTheMaxOutValue)
{
    Zel law(hzUnits(), 15.9f, 20100.0f, OutValue<float>(), OutValue<float>(20100.0f, "Out"));
    law.addValidator(std::make_unique<IllegalRange<float>>(20000.0f, 3.4e38f, 1));
    // 20050 lies inside the open interval, so mode 1 sends it to 3.4e38, and the law's limit then
    // brings that down to the max out value 20100. 20000 is the interval's end and stays.
    float value = 20050.0f;
    EXPECT_TRUE(law.validate(law.minimum(), law.maximum(), false, true, value));
    EXPECT_EQ(value, 20100.0f);
    value = 20000.0f;
    EXPECT_FALSE(law.validate(law.minimum(), law.maximum(), false, true, value));
    EXPECT_EQ(value, 20000.0f);
}

TEST(LawValidatorsTest, SnapUnitsRoundsToTheDisplayGrid)
{
    const auto law = plainLaw(-10.0f, 10.0f);
    // 1.26 is 2.52 steps of 0.5, which rounds to 3 steps or 1.5. -0.25 is exactly half a step and
    // rounds away from zero.
    expectApplies(SnapUnits<float>(0.5), *law, {{1.26f, 1.5f, true}, {-0.25f, -0.5f, true}, {1.0f, 1.0f, false}});
}

TEST(LawValidatorsTest, SnapDisplayUnitsFollowsTheTable)
{
    Zel law(noneUnits(), 0.0f, 300.0f, OutValue<float>(), OutValue<float>());
    law.addSnapRow({10, 1, false});
    law.addSnapRow({100, 5, false});
    law.addSnapRow({150, 0, true});
    law.addSnapRow({200, 10, false});
    // Between the rows 10 and 100 values go to multiples of 5. The flagged row at 150 divides the
    // gap from 100 to 200: 120 drops to 100 and 160 rises to 200. Values before the first row or
    // past the last take that row's number.
    expectApplies(SnapDisplayUnits<float>(law.getSnapTable()), law,
                  {{5, 10, true},
                   {12, 10, true},
                   {13, 15, true},
                   {100, 100, false},
                   {120, 100, true},
                   {160, 200, true},
                   {200, 200, false},
                   {250, 200, true}});
}

TEST(LawValidatorsTest, SnapDisplayUnitsWithAStepAlone)
{
    Zel law(noneUnits(), -100.0f, 100.0f, OutValue<float>(), OutValue<float>());
    // Halves round away from zero: 7.5 is 1.5 steps and becomes 10, -7.5 becomes -10. Without a
    // step the grid is whole numbers.
    expectApplies(SnapDisplayUnits<float>(5.0), law, {{7.4f, 5, true}, {7.5f, 10, true}, {-7.5f, -10, true}});
    expectApplies(SnapDisplayUnits<float>(), law, {{7.4f, 7, true}, {-2.5f, -3, true}});
    // Only laws with snap-display numbers are snapped.
    const auto plain = plainLaw(-100.0f, 100.0f);
    expectApplies(SnapDisplayUnits<float>(5.0), *plain, {{7.4f, 7.4f, false}});
}

TEST(LawValidatorsTest, ChainRunsTheLawsLimitAfterEachValidator)
{
    Zel law(noneUnits(), 0.0f, 50.0f, OutValue<float>(), OutValue<float>());
    // The first moves 30 to 60, the limit brings it back to 50, the second keeps it.
    law.addValidator(std::make_unique<IllegalRange<float>>(20.0f, 60.0f, 1));
    law.addValidator(std::make_unique<SnapDisplayUnits<float>>(10.0));
    float value = 30.0f;
    // The second validator has nothing to change at 50, yet the result is true: a change made
    // earlier in the chain is still reported. 10 lies outside the interval and on the grid, so
    // nothing changes.
    EXPECT_TRUE(law.validate(0.0f, 50.0f, false, false, value));
    EXPECT_EQ(value, 50.0f);
    value = 10.0f;
    EXPECT_FALSE(law.validate(0.0f, 50.0f, false, false, value));
    EXPECT_EQ(value, 10.0f);
}

} // namespace

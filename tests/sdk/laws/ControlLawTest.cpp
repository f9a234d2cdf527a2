/*
 * Checks the numeric side of a control law: its range, type code, linear mapping to display
 * values, lists of texts and values, and validator chain. Most tests build a law without units
 * through plainLaw and read its state back. Failed assertions inside the law are caught by
 * swapping in a handler that stores them in a global list, which each capture empties first.
 * Validators are watched through a shared log and a count of live instances.
 */
#include "laws/ControlLaw.h"
#include "laws/AssertionHook.h"
#include "laws/UnitFamilies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kst {
namespace {

// Leaves both out values default constructed, which the law reports as having none.
template <typename T>
ControlLaw<T> plainLaw(T min, T max)
{
    return ControlLaw<T>(noneUnits(), min, max, OutValue<T>(), OutValue<T>());
}

// The bottom out value, -1000, lies below the range on purpose, so a test can tell it from the
// minimum of -80.
std::unique_ptr<ControlLaw<float>> ownedGainWithBottom()
{
    return std::make_unique<ControlLaw<float>>(dbUnits(), -80.0f, 20.0f, OutValue<float>(-1000.0f, "-inf"),
                                               OutValue<float>());
}

// The handler is installed as a plain function without context, so it needs a global to pass its
// records to the tests.
std::vector<AssertionFailure> g_failures;

void recordFailure(const AssertionFailure& failure)
{
    g_failures.push_back(failure);
}

// Installs the recording handler for one scope and puts the previous one back at its end, even
// when an ASSERT leaves the test early. Declare it before the calls whose failures are to be seen.
class AssertionCapture
{
public:
    AssertionCapture()
        : m_previous(setAssertionHandler(&recordFailure))
    {
        // Drops what an earlier test recorded, since the list is shared by the whole file.
        g_failures.clear();
    }
    ~AssertionCapture() { setAssertionHandler(m_previous); }

private:
    AssertionHandler m_previous;
};

TEST(ControlLawTest, ConstructionKeepsRangeAndDefaults)
{
    const ControlLaw<float> law = plainLaw(5.0f, 360.0f);
    EXPECT_EQ(law.getType(), 6);
    EXPECT_EQ(law.getScale(), 1.0);
    EXPECT_EQ(law.getOffset(), 0.0);
    EXPECT_EQ(law.getLowerDisplayLimit(), 5.0);
    EXPECT_EQ(law.getUpperDisplayLimit(), 360.0);
    EXPECT_EQ(law.getFormat().getPrecision(), 6);
    // The flags mean stripped zeros (0x1) and shown units (0x20000); the bit for using the law's
    // format, 0x10000, is not set.
    EXPECT_EQ(law.getFormat().getFlags(), 0x20001);
    EXPECT_EQ(law.getFormat().getPrefixMode(), 5);
    EXPECT_FALSE(law.hasEnumStrings());
    EXPECT_FALSE(law.hasMinOutValue());
    EXPECT_FALSE(law.hasMaxOutValue());
    EXPECT_TRUE(law.getValueList().empty());
    EXPECT_EQ(law.getMin().getValue<float>(), 5.0f);
    EXPECT_EQ(law.getMax().getValue<float>(), 360.0f);
}

TEST(ControlLawTest, TypeCodesOfAllSixteenTypes)
{
    EXPECT_EQ(plainLaw<signed char>(0, 1).getType(), 0);
    EXPECT_EQ(plainLaw<unsigned char>(0, 1).getType(), 1);
    EXPECT_EQ(plainLaw<short>(0, 1).getType(), 2);
    EXPECT_EQ(plainLaw<unsigned short>(0, 1).getType(), 3);
    EXPECT_EQ(plainLaw<int>(0, 1).getType(), 4);
    EXPECT_EQ(plainLaw<unsigned int>(0, 1).getType(), 5);
    EXPECT_EQ(plainLaw<float>(0, 1).getType(), 6);
    EXPECT_EQ(plainLaw<double>(0, 1).getType(), 7);
    EXPECT_EQ(plainLaw<OxaBlock>(OxaBlock(), OxaBlock()).getType(), 8);
    EXPECT_EQ(plainLaw<OxaString>(OxaString(), OxaString()).getType(), 9);
    EXPECT_EQ(plainLaw<long long>(0, 1).getType(), 10);
    EXPECT_EQ(plainLaw<unsigned long long>(0, 1).getType(), 11);
    EXPECT_EQ(plainLaw<OxaBigBlock>(OxaBigBlock(), OxaBigBlock()).getType(), 12);
    // The codes run from 0 to 12 without a gap and then jump to 125 for the last three types, so
    // they cannot serve as a dense index.
    EXPECT_EQ(plainLaw<OxaUnits>(OxaUnits(0), OxaUnits(1)).getType(), 125);
    EXPECT_EQ(plainLaw<OxaPercent>(OxaPercent(0), OxaPercent(1)).getType(), 126);
    EXPECT_EQ(plainLaw<OxaError>(OxaError(0), OxaError(1)).getType(), 127);
}

TEST(ControlLawTest, DisplayRangeSetsScaleAndOffset)
{
    ControlLaw<float> law = plainLaw(0.0f, 10.0f);
    law.setDisplayRange(-80.0, 10.0);
    // Scale is the display span over the value span, (10 - -80) / (10 - 0) = 9, and offset is the
    // display value at zero, -80. So 10 maps to 10 * 9 - 80 = 10.
    EXPECT_DOUBLE_EQ(law.getScale(), 9.0);
    EXPECT_DOUBLE_EQ(law.getOffset(), -80.0);
    EXPECT_DOUBLE_EQ(law.toDisplay(0.0f), -80.0);
    EXPECT_DOUBLE_EQ(law.toDisplay(10.0f), 10.0);
    // The display limits still hold the ends given at construction, not the new display range of
    // -80 to 10.
    EXPECT_EQ(law.getLowerDisplayLimit(), 0.0);
    EXPECT_EQ(law.getUpperDisplayLimit(), 10.0);

    ControlLaw<unsigned char> bytes = plainLaw<unsigned char>(0, 255);
    bytes.setDisplayRange(0.0, 100.0);
    EXPECT_DOUBLE_EQ(bytes.getScale(), 100.0 / 255.0);
    EXPECT_DOUBLE_EQ(bytes.getOffset(), 0.0);
}

TEST(ControlLawTest, EqualEndsRaiseTheAssertionAndKeepIdentity)
{
    AssertionCapture capture;
    // A range of 7 to 7 has no span to divide by. The two calls below record one failure between
    // them, and the mapping ends as the identity, not as 3 and 4.
    ControlLaw<int> law = plainLaw(7, 7);
    law.setScaleOffset(3.0, 4.0);
    law.setDisplayRange(0.0, 100.0);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_EQ(g_failures[0].expression, "false");
    // Only part of the path is compared, because the directory in front of it depends on the
    // build.
    EXPECT_NE(g_failures[0].file.find("ControlLaw.h"), std::string::npos);
    EXPECT_GT(g_failures[0].line, 0);
    EXPECT_EQ(law.getScale(), 1.0);
    EXPECT_EQ(law.getOffset(), 0.0);
}

TEST(ControlLawTest, TextAndBlockLawsTreatTheirEndsAsEqual)
{
    AssertionCapture capture;
    // The ends differ as texts, "a" and "b", but they give no numeric span, so each of the two
    // laws records one failure and keeps its identity mapping.
    ControlLaw<OxaString> text = plainLaw(OxaString("a"), OxaString("b"));
    text.setDisplayRange(0.0, 1.0);
    ControlLaw<OxaBlock> block = plainLaw(OxaBlock("1"), OxaBlock("2 3"));
    block.setDisplayRange(0.0, 1.0);
    EXPECT_EQ(g_failures.size(), 2u);
    EXPECT_EQ(text.getScale(), 1.0);
    EXPECT_EQ(block.getOffset(), 0.0);
    EXPECT_TRUE(std::isfinite(text.getScale()));
}

TEST(ControlLawTest, NanEndIsNeverEqual)
{
    AssertionCapture capture;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal even to itself, so a check for equal ends does not trigger and no
    // failure is recorded.
    ControlLaw<float> law = plainLaw(nan, nan);
    law.setDisplayRange(0.0, 1.0);
    EXPECT_TRUE(g_failures.empty());
}

TEST(ControlLawTest, ScaleOffsetLeavesDisplayLimits)
{
    ControlLaw<float> law = plainLaw(5.0f, 360.0f);
    // A negative scale turns the range round: 5 * -1 + 365 = 360 and 360 * -1 + 365 = 5. The
    // display limits do not swap with it.
    law.setScaleOffset(-1.0, 365.0);
    EXPECT_DOUBLE_EQ(law.toDisplay(5.0f), 360.0);
    EXPECT_DOUBLE_EQ(law.toDisplay(360.0f), 5.0);
    EXPECT_EQ(law.getLowerDisplayLimit(), 5.0);
    EXPECT_EQ(law.getUpperDisplayLimit(), 360.0);
}

TEST(ControlLawTest, AddersAppendInOrder)
{
    ControlLaw<signed char> onOff = plainLaw<signed char>(0, 1);
    // The adder returned here is callable and can be chained, so the order of the calls becomes
    // the order of the texts, and with it the index of each.
    onOff.addEnumStrings()("Off")("On");
    EXPECT_TRUE(onOff.hasEnumStrings());
    EXPECT_EQ(onOff.getEnumStrings(), (ControlLawBase::EnumStrings{"Off", "On"}));

    ControlLaw<float> gain = plainLaw(-200.0f, 200.0f);
    // Integers are given, but they are stored in the law's own type, and 300 is limited to the
    // maximum of 200.
    gain.addDisplayValues()(0)(-50)(50)(300);
    const ControlLawBase::ValueList& values = gain.getValueList();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].getType(), OxaType::Float32);
    EXPECT_EQ(values[0].getValue<float>(), 0.0f);
    EXPECT_EQ(values[1].getValue<float>(), -50.0f);
    EXPECT_EQ(values[2].getValue<float>(), 50.0f);
    EXPECT_EQ(values[3].getValue<float>(), 200.0f);
}

TEST(ControlLawTest, EnumFlagSetEvenForEmptyTexts)
{
    ControlLaw<int> law = plainLaw(0, 3);
    // Setting an empty list still raises the flag, so hasEnumStrings does not promise that a text
    // exists.
    law.setEnumStrings({});
    EXPECT_TRUE(law.hasEnumStrings());
    law.addEnumString("");
    EXPECT_EQ(law.getEnumStrings().size(), 1u);
}

TEST(ControlLawTest, AddValueParsesTextAndAddValuesAppends)
{
    ControlLaw<float> law(hzUnits(), 0.0f, 96000.0f, OutValue<float>(), OutValue<float>());
    law.addValue("1.5k");
    // Unreadable text is not skipped but appended as 0, so the list grows by one entry per call.
    law.addValue("junk");
    law.addValues({OxaValue(7.0f)});
    ASSERT_EQ(law.getValueList().size(), 3u);
    EXPECT_EQ(law.getValueList()[0].getValue<float>(), 1500.0f);
    EXPECT_EQ(law.getValueList()[1].getValue<float>(), 0.0f);
    EXPECT_EQ(law.getValueList()[2].getValue<float>(), 7.0f);
}

TEST(ControlLawTest, ClampPosition)
{
    EXPECT_EQ(ControlLawBase::clampPosition(-0.5), 0.0);
    EXPECT_EQ(ControlLawBase::clampPosition(1.5), 1.0);
    EXPECT_EQ(ControlLawBase::clampPosition(0.25), 0.25);
    // NaN passes through, so a caller that needs a position between 0 and 1 has to rule it out
    // beforehand.
    EXPECT_TRUE(std::isnan(ControlLawBase::clampPosition(std::nan(""))));
}

// A validator that records its calls and optionally moves the value.
class StepValidator : public ControlLaw<float>::Validator
{
public:
    StepValidator(std::vector<std::string>* log, std::string name, float add, int* alive)
        : m_log(log)
        , m_name(std::move(name))
        , m_add(add)
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~StepValidator() override { --*m_alive; }

    // Returns whether the value was moved. An m_add of zero makes the step a pure observer that
    // only writes its name to the log.
    bool apply(const ControlLaw<float>&, const float&, const float&, bool, bool, float& value) const override
    {
        m_log->push_back(m_name);
        if (m_add == 0.0f)
            return false;
        value += m_add;
        return true;
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    float m_add;
    int* m_alive;
};

TEST(ControlLawTest, ValidatorChainRunsEveryStepAndOwnsItsValidators)
{
    std::vector<std::string> log;
    int alive = 0;
    // The law lives on the heap so that the test can destroy it early and then see that the count
    // of validators has dropped to zero.
    auto law = std::make_unique<ControlLaw<float>>(noneUnits(), 0.0f, 10.0f, OutValue<float>(), OutValue<float>());
    auto ownedA = std::make_unique<StepValidator>(&log, "a", 0.0f, &alive);
    auto ownedB = std::make_unique<StepValidator>(&log, "b", 0.0f, &alive);
    auto ownedC = std::make_unique<StepValidator>(&log, "c", 0.0f, &alive);
    // These pointers serve to compare the chain's links after ownership has moved to the law, and
    // they dangle once it is reset.
    const StepValidator* a = ownedA.get();
    const StepValidator* b = ownedB.get();
    const StepValidator* c = ownedC.get();
    law->addValidator(std::move(ownedA));
    law->addValidator(std::move(ownedB));
    law->addValidator(std::move(ownedC));
    EXPECT_EQ(law->getValidators(), a);
    EXPECT_EQ(a->getNext(), b);
    EXPECT_EQ(b->getNext(), c);
    EXPECT_EQ(alive, 3);

    // Only the limit between the validators changes the value.
    float value = 12.0f;
    // All three steps report no change, yet the result is true because 12 was limited to 10.
    EXPECT_TRUE(law->validate(0.0f, 10.0f, false, false, value));
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    // Inside the range, with no step moving it, the value stays as it is and validate reports
    // false.
    value = 5.0f;
    EXPECT_FALSE(law->validate(0.0f, 10.0f, false, false, value));
    law.reset();
    EXPECT_EQ(alive, 0);
}

TEST(ControlLawTest, ValidatorResultIsLimitedBeforeTheNext)
{
    std::vector<std::string> log;
    int alive = 0;
    // Declared after log and alive, and so destroyed before them; the validators it owns still
    // write to alive in their destructors.
    ControlLaw<float> law = plainLaw(0.0f, 10.0f);
    law.addValidator(std::make_unique<StepValidator>(&log, "a", 8.0f, &alive));
    law.addValidator(std::make_unique<StepValidator>(&log, "b", -1.0f, &alive));
    float value = 5.0f;
    EXPECT_TRUE(law.validate(0.0f, 10.0f, false, false, value));
    EXPECT_EQ(value, 9.0f); // 5 + 8 limited to 10, then - 1
}

TEST(ControlLawTest, AccessorsOfOutValues)
{
    std::unique_ptr<ControlLaw<float>> law = ownedGainWithBottom();
    EXPECT_TRUE(law->hasMinOutValue());
    EXPECT_FALSE(law->hasMaxOutValue());
    EXPECT_EQ(law->getMinOutValue().getText(), "-inf");
    EXPECT_EQ(law->minOutValue(), -1000.0f);
    EXPECT_EQ(law->minimum(), -80.0f);
    // Without a max out value the accessor gives 0, which is also a valid gain, so hasMaxOutValue
    // has to be asked first.
    EXPECT_EQ(law->maxOutValue(), 0.0f);
}

} // namespace
} // namespace Kst

/*
 * Verifies the checks a parsed state variable container goes through before it is accepted:
 * required name, known control law, matching law type, and a default within the limits. The
 * fixture registers one law for each value type used, fill() gives a container plausible contents,
 * and failure() turns the outcome of check() into a text. The tests then spoil one aspect and
 * compare the message, which also reveals which check came first.
 */
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/ControlLawRegistry.h"
#include "laws/UnitFamilies.h"
#include "statevars/CSVContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kst;

namespace {

class SVContainerCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The one law here with an out value, at its minimum side. The tests for defaults at an
        // end depend on that difference.
        setControlLaw(9001, std::make_unique<ControlLaw<float>>(noneUnits(), -1000.0f, 1000.0f,
                                                                OutValue<float>(-1001.0f, "-inf"), OutValue<float>()));
        setControlLaw(9002, std::make_unique<ControlLaw<unsigned char>>(noneUnits(), 0, 255, OutValue<unsigned char>(),
                                                                        OutValue<unsigned char>()));
        setControlLaw(9003, std::make_unique<ControlLaw<long long>>(noneUnits(), -100, 100, OutValue<long long>(),
                                                                    OutValue<long long>()));
        setControlLaw(9004, std::make_unique<ControlLaw<OxaString>>(noneUnits(), OxaString(), OxaString(),
                                                                    OutValue<OxaString>(), OutValue<OxaString>()));
        setControlLaw(9005, std::make_unique<ControlLaw<OxaPercent>>(noneUnits(), OxaPercent(0.0), OxaPercent(100.0),
                                                                     OutValue<OxaPercent>(), OutValue<OxaPercent>()));
    }
    // The laws sit in a registry outside the fixture, so they are removed here to keep them from
    // leaking into other tests.
    void TearDown() override { clearControlLaws(); }

    template <typename T>
    static void fill(CSVContainer<T>& c, UWord lawId, T min, T max, T def, UWord instanceFlags = 7)
    {
        c.svId = 12;
        c.name = "Gain";
        c.controlLawId = lawId;
        c.flags = 0x10000;
        c.instanceFlags = instanceFlags;
        c.minimum = min;
        c.maximum = max;
        c.defaultValue = def;
    }

    // Returns the exception's message, or "passed" if check() does not throw, so both outcomes can
    // be compared as text. Exceptions not derived from KstException go through to the test
    // framework.
    template <typename T>
    static std::string failure(const CSVContainer<T>& c)
    {
        try {
            c.check();
        } catch (const KstException& e) {
            return e.what();
        }
        return "passed";
    }
};

TEST_F(SVContainerCheck, EmptyNameFailsBeforeTheLawIsLookedUp)
{
    CSVContainer<float> c;
    // Law 4321 is not registered, so the container has two faults. Getting the message about
    // resources shows that the name is checked first.
    fill(c, 4321, 0.0f, 10.0f, 1.0f);
    c.name.clear();
    EXPECT_EQ(failure(c), "SV ID: 12, not all resources provided");
}

TEST_F(SVContainerCheck, UnknownLawFailsWithItsId)
{
    CSVContainer<float> c;
    fill(c, 4321, 0.0f, 10.0f, 1.0f);
    EXPECT_THROW(c.check(), BadSVTypeException);
    // The id in this text is that of the law, 4321, not the SV's 12.
    EXPECT_EQ(failure(c), "SV type missmatch. SV id = 4321");
}

TEST_F(SVContainerCheck, LawOfAnotherTypeFails)
{
    CSVContainer<unsigned int> c;
    fill(c, 9001, 0u, 10u, 1u);
    EXPECT_EQ(failure(c), "Control law type mismatch while parsing SV: 12");
}

TEST_F(SVContainerCheck, DefaultOutsideTheRangeFailsWithTheValues)
{
    CSVContainer<float> f;
    fill(f, 9001, 0.0f, 10.0f, 11.0f);
    EXPECT_EQ(failure(f), "State variable ID 12, name Gain failed range check, min: 0, max: 10, default: 11, "
                          "flags: 65536, instance flags: 7");
    // The check reports a bad default but does not pull it back to the maximum.
    EXPECT_EQ(f.defaultValue, 11.0f);

    CSVContainer<unsigned char> u;
    // Byte values must appear in the message as numbers, not as characters.
    fill<unsigned char>(u, 9002, 0, 200, 250);
    EXPECT_EQ(failure(u), "State variable ID 12, name Gain failed range check, min: 0, max: 200, default: 250, "
                          "flags: 65536, instance flags: 7");

    CSVContainer<OxaPercent> p;
    // The large default shows the number format of the message: six significant digits, so 1234567
    // becomes 1.23457e+06.
    fill(p, 9005, OxaPercent(0.0), OxaPercent(50.0), OxaPercent(1234567.0));
    EXPECT_EQ(failure(p), "State variable ID 12, name Gain failed range check, min: 0, max: 50, default: 1.23457e+06, "
                          "flags: 65536, instance flags: 7");
}

TEST_F(SVContainerCheck, UnorderedTypesPassTheRangeCheck)
{
    CSVContainer<long long> l;
    // 500 lies far outside 0 to 10 and still passes, because the range check does not apply to
    // this type or to strings.
    fill<long long>(l, 9003, 0, 10, 500);
    EXPECT_EQ(failure(l), "passed");
    CSVContainer<OxaString> s;
    fill<OxaString>(s, 9004, "a", "b", "zzz");
    EXPECT_EQ(failure(s), "passed");
}

TEST_F(SVContainerCheck, DefaultAtAnEndFailsOnlyWhenAnOutValueTakesIt)
{
    CSVContainer<float> f;
    // Flags 7 include bit 2, which enables the minimum out value, and law 9001 has one, so a
    // default equal to the minimum is refused. Flags 5 lack that bit and let it pass. At the
    // maximum the law has no out value, so 10 passes even with 7.
    fill(f, 9001, 0.0f, 10.0f, 0.0f, 7);
    EXPECT_EQ(failure(f).substr(0, 26), "State variable ID 12, name");
    fill(f, 9001, 0.0f, 10.0f, 0.0f, 5);
    EXPECT_EQ(failure(f), "passed");
    fill(f, 9001, 0.0f, 10.0f, 10.0f, 7);
    EXPECT_EQ(failure(f), "passed");
}

} // namespace

/*
 * Counts heap allocations while values are built, copied and assigned, to hold the promise that
 * numeric values and fast values of an unchanged type need none.
 */
#include "values/FastOxaValue.h"

#include <gtest/gtest.h>

#include "support/CountingAllocator.h"

using namespace Kst;

TEST(AllocationTest, NumericValuesNeverAllocate)
{
    OxaValue a(short(1));
    OxaValue b(2.5);
    OxaValue c;
    long count;
    {
        KstTest::AllocationCounter counter;
        OxaValue d(7u);
        OxaValue e(a);
        a = b;
        b = d;
        c = e;
        a = OxaValue(static_cast<signed char>(3));
        d.setValue(static_cast<unsigned char>(9));
        d.fromDouble(4);
        // Taken before the check runs, so that nothing the test framework allocates is counted.
        count = counter.count();
    }
    EXPECT_EQ(count, 0);
    // The 1 went from a to e before a was overwritten with b, and from e on to c.
    EXPECT_EQ(c.getValue<short>(), 1);

    KstTest::AllocationCounter counter; // the counter itself sees heap cells
    OxaValue units(OxaUnits(1));
    EXPECT_EQ(counter.count(), 1);
}

TEST(AllocationTest, FastValuesNeverAllocateWhileTheirTypeStays)
{
    const OxaString text("a text long enough to leave the small-string buffer");
    const OxaBlock block(ByteString(100, 1));
    OxaValue sameText(OxaString("another text, also too long for the small buffer!"));
    long count;
    {
        FastOxaValue<OxaString> fastText(OxaString("this one is longer than the other text, so its buffer fits it"));
        FastOxaValue<OxaPercent> fastPercent(OxaPercent(5));
        // Counting starts after the two values above exist: building the long text needs a buffer,
        // and just its reuse is under test.
        KstTest::AllocationCounter counter;
        FastOxaValue<OxaPercent> percent(OxaPercent(1));
        FastOxaValue<OxaError> error(OxaError(2));
        FastOxaValue<double> number(1.0);
        percent = fastPercent;
        number = OxaValue(2.0);
        fastText = sameText; // the existing buffer is large enough
        count = counter.count();
    }
    EXPECT_EQ(count, 0);
}

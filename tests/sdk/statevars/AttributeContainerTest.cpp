/*
 * Checks which attribute containers validate() refuses and the exact text it gives. A builder
 * makes containers that differ in type, element name and range but share one id and name, and a
 * helper turns the outcome of validate() into a string. The main table runs many value types
 * through both. The last test fixes the order of the checks when a container has two faults at
 * once.
 */
#include "statevars/CAttributeContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Kst;

namespace {

// The setters accept any combination, even a minimum above the maximum, so a bad range comes to
// light only in validate(). Id and name are fixed because the expected messages quote them.
template <typename T>
CAttributeContainer<T> container(const char* element, T minimum, T maximum, T defaultValue)
{
    CAttributeContainer<T> c;
    c.setId(32768);
    c.setName("NumChans");
    c.setElementName(element);
    c.setMin(minimum);
    c.setMax(maximum);
    c.setDefault(defaultValue);
    return c;
}

// A container that passes falls through to the last return, so one table column can hold the
// expected text for good and bad containers alike.
std::string failure(const IAttributeContainer& c)
{
    try {
        c.validate();
    } catch (const KstException& e) {
        // The text is copied into the returned string before the exception object is destroyed.
        // Exceptions of other types are not caught and fail the test.
        return e.what();
    }
    return "";
}

} // namespace

TEST(AttributeContainerTest, Messages)
{
    // The one-byte types matter because a stream would print them as characters; the messages must
    // show 8 as a digit.
    typedef unsigned char U8;
    CAttributeContainer<U8> noName = container<U8>("UByteAttribute", 1, 6, 1);
    noName.setName("");
    CAttributeContainer<U8> noElement = container<U8>("", 1, 6, 1);

    // Minimum against maximum is tested before the default: 10, 5, 7 breaks all three rules but
    // reports only the first. Bounds themselves are allowed, as 3, 3, 3 passes. 64-bit integers,
    // strings and blocks are not compared, so even 10, 5, 0 passes for them. NaN passes too, since
    // every ordered comparison with it is false.
    const struct
    {
        // Held through the interface, so containers of different value types fit in one table.
        std::unique_ptr<const IAttributeContainer> container;
        const char* message;
    } cases[] = {
        {std::make_unique<CAttributeContainer<U8>>(container<U8>("UByteAttribute", 1, 6, 1)), ""},
        {std::make_unique<CAttributeContainer<U8>>(container<U8>("UByteAttribute", 1, 6, 8)),
         "Attribute ID 32768, name NumChans default value 8 more than maximum 6\n"},
        {std::make_unique<CAttributeContainer<U8>>(container<U8>("UByteAttribute", 6, 1, 1)),
         "Attribute ID 32768, name NumChans minimum value 6 more than maximum 1\n"},
        {std::make_unique<CAttributeContainer<U8>>(container<U8>("UByteAttribute", 2, 6, 1)),
         "Attribute ID 32768, name NumChans default value 1 less than minimum 2\n"},
        {std::make_unique<CAttributeContainer<U8>>(noName), "Attribute ID: 32768, not all resources provided"},
        {std::make_unique<CAttributeContainer<U8>>(noElement), "Attribute ID: 32768, not all resources provided"},
        {std::make_unique<CAttributeContainer<int>>(container<int>("LongAttribute", 10, 5, 7)),
         "Attribute ID 32768, name NumChans minimum value 10 more than maximum 5\n"},
        {std::make_unique<CAttributeContainer<unsigned short>>(
             container<unsigned short>("UWordAttribute", 0, 255, 256)),
         "Attribute ID 32768, name NumChans default value 256 more than maximum 255\n"},
        {std::make_unique<CAttributeContainer<float>>(container<float>("Float32Attribute", 0.5f, 1e6f, 2e6f)),
         "Attribute ID 32768, name NumChans default value 2e+06 more than maximum 1e+06\n"},
        {std::make_unique<CAttributeContainer<float>>(container<float>("Float32Attribute", 0.0f, 1.0f, 1.0f)), ""},
        {std::make_unique<CAttributeContainer<short>>(container<short>("WordAttribute", -5, 5, -6)),
         "Attribute ID 32768, name NumChans default value -6 less than minimum -5\n"},
        {std::make_unique<CAttributeContainer<signed char>>(container<signed char>("ByteAttribute", -5, 5, 6)),
         "Attribute ID 32768, name NumChans default value 6 more than maximum 5\n"},
        {std::make_unique<CAttributeContainer<long long>>(container<long long>("Long64Attribute", 10, 5, 0)), ""},
        {std::make_unique<CAttributeContainer<unsigned long long>>(
             container<unsigned long long>("ULong64Attribute", 10, 5, 0)),
         ""},
        {std::make_unique<CAttributeContainer<OxaString>>(
             container<OxaString>("StringAttribute", OxaString("z"), OxaString("a"), OxaString("m"))),
         ""},
        {std::make_unique<CAttributeContainer<OxaBlock>>(
             container<OxaBlock>("BlockAttribute", OxaBlock("z"), OxaBlock("a"), OxaBlock("m"))),
         ""},
        {std::make_unique<CAttributeContainer<double>>(container<double>("Float64Attribute", 3.0, 3.0, 3.0)), ""},
        {std::make_unique<CAttributeContainer<double>>(container<double>("Float64Attribute", 0.0, 1.0, std::nan(""))),
         ""},
        {std::make_unique<CAttributeContainer<double>>(container<double>("Float64Attribute", 0.5, 1e6, 2e6)),
         "Attribute ID 32768, name NumChans default value 2e+06 more than maximum 1e+06\n"},
    };
    for (const auto& c : cases) {
        // failure() returns a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(c.message, failure(*c.container));
    }
}

TEST(AttributeContainerTest, ResourceCheckComesFirst)
{
    // In the table above the same numbers yield the message about minimum 10 and maximum 5. Once
    // the name is gone, the resource message has to replace it.
    CAttributeContainer<int> c = container<int>("LongAttribute", 10, 5, 7);
    c.setName("");
    EXPECT_EQ("Attribute ID: 32768, not all resources provided", failure(c));
}

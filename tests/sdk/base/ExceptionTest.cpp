/*
 * Pins the exact text that what() returns for the Kst exceptions, and two properties of that text.
 * A table pairs a factory with its expected message, and one loop builds and compares the rows.
 * The other tests follow a thrown exception through a handler that appends context and rethrows
 * it, and build a message while a digit-grouping locale is global. The comparisons are literal, so
 * changing a word, a space or the punctuation of a message makes them fail.
 */
#include "base/Exceptions.h"
#include "values/OxaType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kst;

namespace {

struct Case
{
    // Returns the base class by value, so the derived exception a lambda makes is sliced to
    // KstException before what() is called. The text must therefore live in the base part; a
    // message produced by an override in a derived class would be lost here.
    std::function<KstException()> make;
    std::string text;
};

// Gives the index constructor an argument with members x and y; Index{3, 0} has to print as "3,
// 0", x first.
struct Index
{
    ULong x;
    ULong y;
};

} // namespace

// Overloads for a number and a name can differ in their label, as in "SV id = 3" and "SV name =
// gain". With an actual value of 0 the device abstraction message says "Missing"; with 3 it says
// "Incorrect" and adds both numbers. Long is signed, so 4294967295 cast to it prints as -1.
TEST(ExceptionTest, MessagesAreExact)
{
    const std::vector<Case> cases = {
        {[] { return BadSVException(3); }, "SV not found. SV id = 3"},
        {[] { return BadSVException("gain"); }, "SV not found. SV name = gain"},
        {[] { return BadSVTypeException(65535); }, "SV type missmatch. SV id = 65535"},
        {[] { return BadSVTypeException("Law"); }, "SV type missmatch. SV className = Law"},
        {[] { return DuplicateSVException(4); }, "SV already exists. SV id = 4"},
        {[] { return DuplicateSVException("x"); }, "SV already exists. SV name = x"},
        {[] { return OwnerNotSetException(); }, "SV Owner not set"},
        {[] { return BadAttributeException(9); }, "Attribute not found. Attrib id = 9"},
        {[] { return BadAttributeException("Min"); }, "Attribute not found. Attrib name = Min"},
        {[] { return BadAttributeTypeException(2); }, "Attribute type missmatch. Attrib id = 2"},
        {[] { return DuplicateAttributeException(2); }, "Duplicate attribute found. Attrib id = 2"},
        {[] { return BadDAParameterException(4000000000u); }, "Control not found. Control ID = 4000000000"},
        {[] { return BadDAParameterTypeException(1); }, "Incorrect control type. Control ID = 1"},
        {[] {
             return BadDAParameterIndexException(7, Index{3, 0});
         },
         "Control index out of bounds. Control ID = 7Index = 3, 0"},
        {[] { return BadDeviceAbstractionException(5, 2, 0); }, "Missing device abstraction. Id = 5"},
        {[] { return BadDeviceAbstractionException(5, 2, 3); },
         "Incorrect device abstraction. Id = 5. Required 2. Actual 3."},
        {[] { return BadDeviceAbstractionTypeException("Dsp"); }, "Unknown device abstraction type = Dsp"},
        {[] { return DuplicateDeviceAbstractionException(8); }, "Duplicate device abstraction. Id = 8"},
        {[] { return DuplicateDAParameterException(8); }, "Duplicate control found. Control ID = 8"},
        {[] { return BadVDException(65); }, "VD not found. VD id = 65"},
        {[] { return BadVDException("Main"); }, "VD not found. VD name = Main"},
        {[] { return BadObjectException(static_cast<Long>(4294967295u)); }, "Object not found. Object id = -1"},
        {[] { return BadObjectException("eq"); }, "Object not found. Object id = eq"},
        {[] { return BadProcessingObjectTypeException(1700); }, "Unknown processing object type = 1700"},
        {[] { return BadProcessingObjectTypeException("Eq"); }, "Unknown processing object type = Eq"},
        {[] { return SocketException(); }, "Socket exception"},
        {[] { return ConsoleException("Child not found"); }, "Child not found"},
        {[] { return SecurityException("user cannot set sv"); }, "Security exception : user cannot set sv"},
        {[] { return NoDAFactoryException(); }, "Device has no device abstraction factory"},
        {[] { return UnknownTypeException(); }, "Unknown Oxanet type"},
        {[] { return OxaValueTypeException(); }, "OxaValue type missmatch"},
        {[] { return UserNotFoundException(); }, "User not found"},
        {[] { return UserNotFoundException("bob"); }, "User not found : bob"},
        {[] { return OxaStreamReadException(); }, "Stream read error"},
        {[] { return OxaStreamReadException(-4); }, "Stream read error at offset -4"},
        {[] { return OxaStreamWriteException(); }, "Stream write error"},
        {[] { return OxaStreamVersionException(); }, "Incompatible stream version"},
        {[] { return ParentPoNotSetException(); }, "PO parent not set."},
        {[] { return ParentNodeNotSetException(); }, "VD parent node not set."},
        {[] { return ParentDeviceNotSetException(); }, "Node parent device not set."},
        {[] { return ParentPoAlreadySetException(); }, "PO parent already set."},
        {[] { return MoraeTableContentException(); }, "Invalid Morae Table"},
        {[] { return KstException(); }, ""},
        {[] { return SVException(); }, ""},
        {[] { return AttributeException(); }, ""},
        {[] { return DAParameterException(); }, ""},
        {[] { return DeviceAbstractionException(); }, ""},
    };
    // The exception is a temporary that dies with the statement, so its text is copied into a
    // string and compared within that statement.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.make().what()), c.text);
}

TEST(ExceptionTest, HandlerAddsContextLinesAndRethrowsTheSameClass)
{
    try {
        try {
            throw BadSVException(3);
        } catch (KstException& e) {
            // The handler caught by reference, so both lines go into the exception in flight and
            // not into a copy.
            e.addContext("a");
            e.addContext("b");
            // A bare throw passes on the original object. "throw e" would copy it as a
            // KstException, and the outer handler for SVException would no longer match.
            throw;
        }
    } catch (const SVException& e) {
        // Context follows the message in the order it was added, with a line feed before each
        // piece and none at the end.
        EXPECT_STREQ(e.what(), "SV not found. SV id = 3\na\nb");
        EXPECT_NE(dynamic_cast<const BadSVException*>(&e), nullptr);
    }
}

TEST(ExceptionTest, MessagesIgnoreTheGlobalLocale)
{
    // Groups digits by three, so a stream that used the global locale would print 1234567 as
    // 1,234,567.
    struct Grouping : std::numpunct<char>
    {
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes ownership of the facet, so nothing here deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const std::string text = BadDAParameterException(1234567).what();
    // The old locale comes back before the check, so a failing comparison cannot leave the
    // grouping active for later tests.
    std::locale::global(previous);
    EXPECT_EQ(text, "Control not found. Control ID = 1234567");
}

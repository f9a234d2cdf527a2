/*
 * Checks a typed parameter that holds a grid of values with a range, a default, a modified bit per
 * cell and a list of listeners. Writes go through a limit check, update the bit and then reach the
 * listeners, and the tests follow that path for numbers, text and sensors. Others cover resizing,
 * the byte layout of single values and whole parameters, and creation by type code. Most
 * parameters come from makeParameter, and RecordingListener keeps the notifications for later
 * comparison.
 */
#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterListener.h"
#include "abstractions/DAParameterRef.h"
#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// One notification as it arrived. The index is kept as plain x and y, and the pointer serves to
// tell which parameter sent it.
struct Call
{
    DAParameterBase* parameter;
    ULong x;
    ULong y;
    bool changed;
};

class RecordingListener : public DAParameterListener
{
public:
    void parameterChanged(DAParameterBase* parameter, const DAParameterIndex& index, bool changed) override
    {
        calls.push_back({parameter, index.x, index.y, changed});
    }
    std::vector<Call> calls;
};

// Unregisters itself on its first notification.
class OneShotListener : public DAParameterListener
{
public:
    void parameterChanged(DAParameterBase* parameter, const DAParameterIndex&, bool) override
    {
        ++calls;
        // Removal happens inside the callback, while the parameter is still going through its
        // listeners.
        parameter->removeListener(this);
    }
    int calls = 0;
};

// Defaults to a single cell with no flags. The id 65537 is the one quoted in the expected
// exception texts. All three values must have the type T, so callers name it when their literals
// have another type.
template <typename T>
std::unique_ptr<DAParameter<T>> makeParameter(T min, T max, T defaultValue, ULong width = 1, ULong height = 1,
                                              ULong flags = 0, ULong id = 65537)
{
    return std::make_unique<DAParameter<T>>(id, "p_Test", flags, 0, min, max, defaultValue, width, height, "", "");
}

} // namespace

// Both numbers go out as four bytes with the high byte first, x before y; 258 is 00 00 01 02.
TEST(DAParameterIndex, StreamsXThenY)
{
    ByteBufferStream stream;
    stream << DAParameterIndex(1, 258);
    EXPECT_EQ(stream.hex(), "00 00 00 01 00 00 01 02");
    DAParameterIndex index;
    stream >> index;
    EXPECT_EQ(index, DAParameterIndex(1, 258));
    const DAParameterRef ref(3, 4, DAParameterIndex(5, 6));
    const DAParameterRef copy = ref;
    EXPECT_EQ(copy.daId, 3u);
    EXPECT_EQ(copy.parameterId, 4u);
    EXPECT_EQ(copy.index, DAParameterIndex(5, 6));
    EXPECT_EQ(DAParameterRef().index, DAParameterIndex(0, 0));
}

TEST(DAParameter, ZeroSizeCountsAsOne)
{
    // A width of 0 with a height of 5 becomes 1 x 5, so there are five cells and not none.
    auto parameter = makeParameter<float>(0, 1, 0, 0, 5);
    EXPECT_EQ(parameter->getWidth(), 1u);
    EXPECT_EQ(parameter->getHeight(), 5u);
    EXPECT_EQ(parameter->getCount(), 5u);
    DAParameter<int> empty;
    EXPECT_EQ(empty.getCount(), 1u);
    EXPECT_EQ(empty.getValue(DAParameterIndex(0, 0)), 0);
}

// A cell is found at x + y * width, and just that result is checked against the count. In a 2 x 2
// grid (3, 0) is cell 3 and the same as (1, 1), although x is beyond the width. (0, 2) and (4, 0)
// both give 4 and are out of bounds.
TEST(DAParameter, LinearIndexAndBounds)
{
    auto parameter = makeParameter<int>(0, 100, 0, 2, 2);
    parameter->setValue(7, DAParameterIndex(3, 0));
    EXPECT_EQ(parameter->getValue(DAParameterIndex(1, 1)), 7);
    try {
        parameter->setValue(1, DAParameterIndex(0, 2));
        FAIL() << "no exception";
    } catch (const BadDAParameterIndexException& e) {
        EXPECT_STREQ(e.what(), "Control index out of bounds. Control ID = 65537Index = 0, 2");
    }
    EXPECT_THROW(parameter->getValue(DAParameterIndex(4, 0)), BadDAParameterIndexException);
    // Values throw on a bad index, but the modified bits do not: asking gives false, and setting
    // or clearing has no effect.
    EXPECT_FALSE(parameter->isModified(DAParameterIndex(0, 2), false));
    parameter->setModified(DAParameterIndex(9, 9)); // ignored
    parameter->clearModified(DAParameterIndex(9, 9));
}

// The return value tells whether the stored value changed after limiting. The first 5 becomes 1
// and counts as a change; the second also becomes 1 and does not. Listeners are told both times,
// with the result as their flag.
TEST(DAParameter, ClampsOrderedTypesAndAlwaysNotifies)
{
    auto parameter = makeParameter<unsigned char>(0, 1, 0);
    RecordingListener listener;
    parameter->addListener(&listener);
    const DAParameterIndex origin(0, 0);
    EXPECT_TRUE(parameter->setValue(5, origin));
    EXPECT_EQ(parameter->getValue(origin), 1);
    // Passing true clears the bit after reading it. The check after the second write therefore
    // shows that a write without a change sets it again.
    EXPECT_TRUE(parameter->isModified(origin, true));
    EXPECT_FALSE(parameter->setValue(5, origin));
    EXPECT_EQ(parameter->getValue(origin), 1);
    EXPECT_TRUE(parameter->isModified(origin, false));
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_TRUE(listener.calls[0].changed);
    EXPECT_FALSE(listener.calls[1].changed);
    EXPECT_EQ(listener.calls[1].parameter, parameter.get());

    auto gain = makeParameter<float>(-120, 20, 0);
    // Values given as a double or as text meet the same range: -200 is stored as -120.
    EXPECT_TRUE(gain->setValueFromDouble(-200, origin));
    EXPECT_EQ(gain->getValue(origin), -120.0f);
    EXPECT_EQ(gain->getValueString(origin), "-120");
    EXPECT_TRUE(gain->setValueString("3.25", origin));
    EXPECT_EQ(gain->getValueAsDouble(origin), 3.25);

    // min above max: the minimum wins
    auto odd = makeParameter<int>(10, 0, 0);
    odd->setValue(-5, origin);
    EXPECT_EQ(odd->getValue(origin), 10);

    // The range is not applied to long long, so 1000 stays although the maximum is 10.
    auto big = makeParameter<long long>(0, 10, 0);
    big->setValue(1000, origin);
    EXPECT_EQ(big->getValue(origin), 1000);
}

// A write to a sensor does not set the modified bit. An explicit setModified still does, and the
// bit is then read and cleared as usual.
TEST(DAParameter, SensorWritesLeaveModifiedBit)
{
    auto sensor = makeParameter<float>(0, 10, 0, 1, 1, DAParameterBase::IsSensor);
    const DAParameterIndex origin(0, 0);
    EXPECT_TRUE(sensor->isSensor());
    sensor->setValue(3, origin);
    EXPECT_FALSE(sensor->isModified(origin, false));
    sensor->setModified(origin);
    EXPECT_TRUE(sensor->isModified(origin, true));
    EXPECT_FALSE(sensor->isModified(origin, true));
}

TEST(DAParameter, TextAndBlockParametersIgnoreNumbers)
{
    const DAParameterIndex origin(0, 0);
    auto text = makeParameter<OxaString>("", "", "abc");
    // A number written to a text parameter stores an empty text. The first write changes "abc" and
    // returns true, the second finds the text already empty and returns false.
    EXPECT_TRUE(text->setValueFromDouble(3.5, origin));
    EXPECT_EQ(text->getValue(origin), "");
    EXPECT_FALSE(text->setValueFromDouble(3.5, origin));
    EXPECT_EQ(text->getValueAsDouble(origin), 0.0);
    EXPECT_TRUE(text->setValueString("x y", origin));
    EXPECT_EQ(text->getValueString(origin), "x y");
}

TEST(DAParameter, OxaValueMustMatchType)
{
    auto parameter = makeParameter<float>(-10, 10, 0);
    const DAParameterIndex origin(0, 0);
    try {
        // A literal 1.0 is a double, and the parameter holds float. The value is not converted but
        // refused, and the old one stays.
        parameter->setOxaValue(OxaValue(1.0), origin);
        FAIL() << "no exception";
    } catch (const BadDAParameterTypeException& e) {
        EXPECT_STREQ(e.what(), "Incorrect control type. Control ID = 65537");
    }
    EXPECT_EQ(parameter->getValue(origin), 0.0f);
    EXPECT_TRUE(parameter->setOxaValue(OxaValue(2.5f), origin));
    EXPECT_EQ(parameter->getOxaValue(origin).getType(), OxaType::Float32);
    EXPECT_EQ(parameter->getOxaValue(origin).getValue<float>(), 2.5f);

    ByteBufferStream stream;
    parameter->writeValue(stream, origin);
    // The type code comes first, 06 for a 32-bit float, then the four bytes of 2.5 with the high
    // byte first.
    EXPECT_EQ(stream.hex(), "06 40 20 00 00");
    ByteBufferStream wrong = ByteBufferStream::fromHex("07 3F F0 00 00 00 00 00 00");
    EXPECT_THROW(parameter->readValue(wrong, origin), OxaValueTypeException);
    // The mismatched value is consumed in full, its code and eight bytes, before the exception.
    // The stream is left behind it and not in its middle.
    EXPECT_EQ(wrong.remaining(), 0u);
    EXPECT_EQ(parameter->getValue(origin), 2.5f);
    ByteBufferStream right = ByteBufferStream::fromHex("06 3F 80 00 00");
    parameter->readValue(right, origin);
    EXPECT_EQ(parameter->getValue(origin), 1.0f);
}

TEST(DAParameter, SetDimensionsKeepsLinearOrder)
{
    auto parameter = makeParameter<int>(0, 100, 9);
    RecordingListener listener;
    parameter->addListener(&listener);
    parameter->setValue(5, DAParameterIndex(0, 0));
    listener.calls.clear();
    // Growing keeps the existing cell, gives the new ones the default 9 with their bits clear, and
    // tells no listener.
    parameter->setDimensions(4, 1);
    EXPECT_EQ(parameter->getCount(), 4u);
    EXPECT_EQ(parameter->getValue(DAParameterIndex(0, 0)), 5);
    for (ULong x = 1; x < 4; ++x) {
        EXPECT_EQ(parameter->getValue(DAParameterIndex(x, 0)), 9);
        EXPECT_FALSE(parameter->isModified(DAParameterIndex(x, 0), false));
    }
    EXPECT_TRUE(listener.calls.empty());
    parameter->setDimensions(0, 0);
    EXPECT_EQ(parameter->getWidth(), 1u);
    EXPECT_EQ(parameter->getHeight(), 1u);
    EXPECT_EQ(parameter->getValue(DAParameterIndex(0, 0)), 5);

    auto grid = makeParameter<int>(0, 100, 0, 2, 3);
    // Uses the linear index with y at 0 to number the cells from 0 to 5.
    for (ULong i = 0; i < 6; ++i)
        grid->setValue(static_cast<int>(i), DAParameterIndex(i, 0));
    grid->setDimensions(3, 2);
    // The values keep their linear places and not their coordinates. Cell (1, 1) at width 3 is 1 +
    // 1 * 3 = 4, so it holds the 4 that was at (0, 2) before.
    EXPECT_EQ(grid->getValue(DAParameterIndex(1, 1)), 4);
}

TEST(DAParameter, ListenersRegisterOnceAndMayLeaveDuringNotification)
{
    auto parameter = makeParameter<int>(0, 100, 0);
    RecordingListener first;
    OneShotListener leaving;
    RecordingListener last;
    parameter->addListener(&first);
    // Adding a listener again has no effect, so two writes give it two calls and not four.
    parameter->addListener(&first);
    parameter->addListener(&leaving);
    parameter->addListener(&last);
    parameter->setValue(1, DAParameterIndex(0, 0));
    parameter->setValue(2, DAParameterIndex(0, 0));
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(leaving.calls, 1);
    // This listener was registered behind the one that leaves during the first write, and must not
    // be skipped because of it.
    EXPECT_EQ(last.calls.size(), 1u + 1u);
    parameter->removeListener(&first);
    // Removing a listener that is no longer registered does nothing.
    parameter->removeListener(&first);
    parameter->setValue(3, DAParameterIndex(0, 0));
    EXPECT_EQ(first.calls.size(), 2u);
}

TEST(DAParameter, StreamRoundTripKeepsListeners)
{
    DAParameter<short> original(0x006B0002, "p_Gain", DAParameterBase::IsSensor | DAParameterBase::OutPort, 1, -5, 5, 2,
                                2, 3, "channels", "bands");
    original.setValue(-3, DAParameterIndex(1, 2));
    // The parameter is a sensor, so the write above left its cell's bit clear. This sets one other
    // bit, and the stream has to carry set and clear bits to the right cells.
    original.setModified(DAParameterIndex(0, 1));
    ByteBufferStream stream;
    original.write(stream);

    DAParameter<short> copy;
    RecordingListener listener;
    copy.addListener(&listener);
    copy.read(stream);
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(copy.getName(), "p_Gain");
    EXPECT_EQ(copy.getId(), 0x006B0002u);
    EXPECT_EQ(copy.getFlags(), original.getFlags());
    EXPECT_EQ(copy.getConnectionType(), 1u);
    EXPECT_EQ(copy.getWidth(), 2u);
    EXPECT_EQ(copy.getHeight(), 3u);
    EXPECT_EQ(copy.getWidthProperty(), "channels");
    EXPECT_EQ(copy.getHeightProperty(), "bands");
    EXPECT_EQ(copy.getMin(), -5);
    EXPECT_EQ(copy.getMax(), 5);
    EXPECT_EQ(copy.getDefault(), 2);
    for (ULong y = 0; y < 3; ++y)
        for (ULong x = 0; x < 2; ++x) {
            const DAParameterIndex index(x, y);
            EXPECT_EQ(copy.getValue(index), original.getValue(index));
            EXPECT_EQ(copy.isModified(index, false), original.isModified(index, false));
        }
    copy.setValue(1, DAParameterIndex(0, 0));
    // One call, from the write above. The listener survived the read, and the read itself did not
    // notify it.
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST(DAParameter, ReadRejectsInconsistentRecords)
{
    // name "", id 1, count, width, height, bits n, bits, flags, "", "", connection; then min, max, default, values
    const std::string head = "00 00 00 00 00 00 00 01 ";
    // Flags, two empty texts and the connection type, four zero bytes each, for the cases that
    // must get past the bits.
    const std::string tail = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
    struct Case
    {
        const char* what;
        std::string hex;
    };
    // Each record breaks in one place: 3 cells for 1 x 2, a width of 0, one bit for two cells, two
    // values for one cell. The huge count agrees with its width and height, so it has to fail
    // because the stream is short. The last record announces two values and holds one.
    const Case cases[] = {
        {"count is not width x height", head + "00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00"},
        {"zero width", head + "00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00"},
        {"bit count differs", head + "00 00 00 02 00 00 00 02 00 00 00 01 00 00 00 01 00"},
        {"value count differs",
         head + "00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 " + tail + "05 05 05 00 00 00 02 01 02"},
        {"huge count, short stream", head + "FF FF FF FF FF FF FF FF 00 00 00 01 FF FF FF FF 00 00"},
        {"truncated values",
         head + "00 00 00 02 00 00 00 02 00 00 00 01 00 00 00 02 00 00 " + tail + "00 09 00 00 00 02 01"},
    };
    for (const Case& c : cases) {
        // Name, size and value differ from those in the records. A failed read must leave all of
        // them as they were, even when the error comes in the last field.
        DAParameter<unsigned char> parameter(7, "keep", 0, 0, 0, 9, 4, 1, 1, "", "");
        ByteBufferStream stream = ByteBufferStream::fromHex(c.hex);
        EXPECT_THROW(parameter.read(stream), OxaStreamReadException) << c.what;
        EXPECT_EQ(parameter.getName(), "keep") << c.what;
        EXPECT_EQ(parameter.getCount(), 1u) << c.what;
        EXPECT_EQ(parameter.getValue(DAParameterIndex(0, 0)), 4) << c.what;
    }
}

TEST(DAParameter, EmptyParametersByTypeCode)
{
    const std::pair<UByte, OxaType> codes[] = {
        {0, OxaType::Byte},      {1, OxaType::UByte},   {2, OxaType::Word},      {3, OxaType::UWord},
        {4, OxaType::Long},      {5, OxaType::ULong},   {6, OxaType::Float32},   {7, OxaType::Float64},
        {8, OxaType::Block},     {9, OxaType::String},  {10, OxaType::Long64},   {11, OxaType::ULong64},
        {12, OxaType::BigBlock}, {125, OxaType::Units}, {126, OxaType::Percent}, {127, OxaType::Error}};
    for (const auto& code : codes) {
        // The factory hands over a plain pointer, which the test takes ownership of.
        std::unique_ptr<DAParameterBase> parameter(getTypeFactory(code.first).createDAParameter());
        EXPECT_EQ(parameter->getType(), code.second);
        EXPECT_EQ(parameter->getCount(), 1u);
    }
    // The codes have a gap between 12 and 125; the first one in it must be refused.
    EXPECT_THROW(getTypeFactory(13).createDAParameter(), UnknownTypeException);
}

/*
 * A small interface with a setting, a switch, a sensor and an output port is turned into device
 * abstractions whose calculate merely counts, so the tests can tell when a write or read triggers
 * work. A changed write stores the value, recalculates and then reports to the parent processing
 * object; sensors reverse this, recalculating on a read request and reporting on a write. A lock
 * count holds calculations back until it returns to zero. The first tests run without a parent,
 * while the OwnedDA fixture attaches one that records each report. Sizing by properties, streaming
 * and addresses are covered as well.
 */
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "objects/OxaObject.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// The ids leave number 2 unused, so Gain + 1 serves as an id that does not exist.
const ULong Gain = (107u << 16) + 1;
const ULong Mute = (107u << 16) + 3;
const ULong Level = (107u << 16) + 4;
const ULong Out = (107u << 16) + 5;
const DAParameterIndex Origin(0, 0);

// Replaces the calculation by a counter. The inherited constructors allow both ways of building
// used below: from an interface, or empty for reading from a stream.
class CountingDA : public DeviceAbstraction
{
public:
    using DeviceAbstraction::DeviceAbstraction;
    void calculate() override { ++calculations; }
    int calculations = 0;
};

// The four definitions differ in what sizes them: Gain follows "channels", Level follows
// "channels" and "bands", Mute and Out follow no property. "channels" has a default of 1, while
// "bands" has none and counts as missing until a test sets it.
class GainInterface : public DeviceAbstractionInterface
{
public:
    GainInterface()
        : DeviceAbstractionInterface(107, "zelGainDA")
    {
        addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(Gain, "p_Gain", 0, -120, 20, 0, 1, 1, "channels", ""));
        addParameterDefinition(
            std::make_unique<DAParameterDefinition<unsigned char>>(Mute, "p_Mute", 0, 0, 1, 0, 1, 1, "", ""));
        addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
            Level, "s_Level", DAParameterBase::IsSensor, -200, 20, 0, 1, 1, "channels", "bands"));
        addParameterDefinition(std::make_unique<DAParameterDefinition<OxaString>>(
            Out, "o_Out", DAParameterBase::OutPort, "", "", "", 1, 1, "", ""));
        PropertyMap properties;
        properties["channels"] = OxaValue(static_cast<unsigned char>(1));
        setDefaultProperties(properties);
    }
};

TEST(DeviceAbstraction, ParametersByIdNameAndFlags)
{
    GainInterface interface;
    CountingDA da(2, "da_Gain", &interface, nullptr);
    EXPECT_EQ(da.getParameterId("p_Mute"), Mute);
    try {
        da.getParameterId("p_Missing");
        FAIL() << "no exception";
    } catch (const BadDAParameterException& e) {
        // A name that is not found has no id to report, so the message carries 0.
        EXPECT_STREQ(e.what(), "Control not found. Control ID = 0");
    }
    try {
        da.findParameter(Gain + 1);
        FAIL() << "no exception";
    } catch (const BadDAParameterException& e) {
        EXPECT_STREQ(e.what(), "Control not found. Control ID = 7012354");
    }
    EXPECT_EQ(da.getParameter<float>(Gain)->getName(), "p_Gain");
    // Typed access needs the exact value type. Gain holds float, so double is refused even though
    // the number would convert; setParameterDouble is the converting way in.
    EXPECT_THROW(da.getParameter<double>(Gain), BadDAParameterTypeException);
    EXPECT_THROW(da.setParameterValue<double>(Gain, 1.0, Origin), BadDAParameterTypeException);
    EXPECT_THROW(da.setParameterDoubleByName("p_Missing", 1, Origin), BadDAParameterException);

    DeviceAbstraction::ParameterList out;
    da.getParametersByFlags(DAParameterBase::OutPort, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->getName(), "o_Out");
    // A filter of 0 matches each parameter. The list is reused from the call before and ends with
    // 5 entries, not 6, so it is replaced and not appended to.
    da.getParametersByFlags(0, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.back()->getName(), "lock");
    const DAParameterBase* lock = out.back();
    EXPECT_EQ(lock->getType(), OxaType::ULong);
    EXPECT_EQ(lock->getFlags(), DAParameterBase::AlwaysUpdate);
    EXPECT_EQ(lock->getConnectionType(), 0u);

    auto duplicate = std::make_unique<DAParameter<int>>(Mute, "again", 0, 0, 0, 1, 0, 1, 1, "", "");
    // The refused parameter must not displace the one already stored under the same id.
    EXPECT_THROW(da.addParameter(std::move(duplicate)), DuplicateDAParameterException);
    EXPECT_EQ(da.findParameter(Mute)->getName(), "p_Mute");
}

TEST(DeviceAbstraction, WithoutProcessingObjectWritesStoreThenRaise)
{
    GainInterface interface;
    CountingDA da(2, "da_Gain", &interface, nullptr);
    EXPECT_THROW(da.getParentPO(), ParentPoNotSetException);
    // The order inside a write is store, recalculate, notify. The missing parent is noticed at the
    // last step, so the exception arrives although the value is already -6 and the calculation has
    // run once.
    EXPECT_THROW(da.setParameterDouble(Gain, -6, Origin), ParentPoNotSetException);
    EXPECT_EQ(da.getParameterDouble(Gain, Origin), -6.0);
    EXPECT_EQ(da.calculations, 1);
    // an unchanged write of an ordinary parameter notifies nothing
    EXPECT_NO_THROW(da.setParameterDouble(Gain, -6, Origin));
    EXPECT_EQ(da.calculations, 1);
    // Passing true clears the mark after reading it, which is why the same question is answered
    // with false on the next line.
    EXPECT_TRUE(da.isParameterModified(Gain, Origin, true));
    EXPECT_FALSE(da.isParameterModified(Gain, Origin, false));
    EXPECT_THROW(da.setParameterDouble(Gain, 1, DAParameterIndex(1, 0)), BadDAParameterIndexException);
    // An OxaValue is not converted: 1.0 is a double and Gain holds float. Neither this write nor
    // the one out of range touches the stored -6.
    EXPECT_THROW(da.setParameterOxaValue(Gain, OxaValue(1.0), Origin), BadDAParameterTypeException);
    EXPECT_EQ(da.getParameterDouble(Gain, Origin), -6.0);
}

TEST(DeviceAbstraction, SensorReadMarksAndUpdates)
{
    GainInterface interface;
    CountingDA da(2, "da_Gain", &interface, nullptr);
    // Reading a sensor returns the value held now and at the same time requests a new one: the
    // element is marked and a calculation runs. No parent is needed, since a request sends no
    // report.
    EXPECT_EQ(da.getParameterDouble(Level, Origin), 0.0);
    EXPECT_TRUE(da.isParameterModified(Level, Origin, false));
    EXPECT_EQ(da.calculations, 1);
    da.clearParameterModified(Level, Origin);
    da.requestSensorReadById(Level, Origin);
    EXPECT_TRUE(da.isParameterModified(Level, Origin, true));
    EXPECT_EQ(da.calculations, 2);
    // a read out of range still requests, then fails
    EXPECT_THROW(da.getParameterOxaValue(Level, DAParameterIndex(0, 1)), BadDAParameterIndexException);
    EXPECT_EQ(da.calculations, 3);
    // non-sensor: no request
    da.requestSensorReadById(Gain, Origin);
    EXPECT_EQ(da.getParameterString(Mute, Origin), "0");
    EXPECT_EQ(da.calculations, 3);
}

TEST(DeviceAbstraction, DimensionPropertiesSizeParameters)
{
    struct Case
    {
        const char* what;
        bool set;
        OxaValue channels;
        ULong width;
    };
    // Fractions are cut off, so 2.7 gives 2, and the result is at least 1, so 0.5 gives 1 and not
    // 0. A missing property or a text value, even "8", also gives 1.
    const Case cases[] = {{"UByte 4", true, OxaValue(static_cast<unsigned char>(4)), 4},
                          {"missing", false, OxaValue(), 1},
                          {"2.7", true, OxaValue(2.7), 2},
                          {"0.5", true, OxaValue(0.5), 1},
                          {"text", true, OxaValue(OxaString("8")), 1}};
    for (const Case& c : cases) {
        GainInterface interface;
        CountingDA da(2, "da_Gain", &interface, nullptr);
        if (c.set)
            da.setProperty("channels", c.channels);
        else
            da.setProperties(PropertyMap());
        da.setProperty("bands", OxaValue(3));
        da.applyDimensionProperties();
        EXPECT_EQ(da.findParameter(Gain)->getWidth(), c.width) << c.what;
        // Gain names no height property, so "bands" = 3 changes the height of Level and leaves
        // Gain at 1.
        EXPECT_EQ(da.findParameter(Gain)->getHeight(), 1u) << c.what;
        EXPECT_EQ(da.findParameter(Level)->getWidth(), c.width) << c.what;
        EXPECT_EQ(da.findParameter(Level)->getHeight(), 3u) << c.what;
        EXPECT_EQ(da.findParameter(Mute)->getWidth(), 1u) << c.what;
        EXPECT_EQ(da.calculations, 0) << c.what;
    }
}

TEST(DeviceAbstraction, DimensionPropertiesRejectBadSizes)
{
    // These are negative, not a number, infinite, 2 to the power of 32 (one above the largest
    // 32-bit value), and a number that fits 32 bits but is too large as a size.
    const double bad[] = {-1.0, std::nan(""), std::numeric_limits<double>::infinity(), 4294967296.0, 2000000.0};
    for (const double channels : bad) {
        GainInterface interface;
        CountingDA da(2, "da_Gain", &interface, nullptr);
        // "bands" is valid on purpose. Level must still keep height 1, which shows that a bad
        // width prevents the good height from being applied too.
        da.setProperty("bands", OxaValue(2));
        da.setProperty("channels", OxaValue(channels));
        EXPECT_THROW(da.applyDimensionProperties(), KstException) << channels;
        EXPECT_EQ(da.findParameter(Gain)->getWidth(), 1u) << channels;
        EXPECT_EQ(da.findParameter(Level)->getHeight(), 1u) << channels;
    }
    // each side fits but together they are too many elements
    GainInterface interface;
    CountingDA da(2, "da_Gain", &interface, nullptr);
    // 2048 * 2048 makes 4194304 elements for Level. Gain would need only 2048 by 1, but it also
    // stays at width 1: when one parameter fails, none is left resized.
    da.setProperty("channels", OxaValue(2048));
    da.setProperty("bands", OxaValue(2048));
    EXPECT_THROW(da.applyDimensionProperties(), KstException);
    EXPECT_EQ(da.findParameter(Gain)->getWidth(), 1u);
}

TEST(DeviceAbstraction, PropertiesMergeAndReplace)
{
    GainInterface interface;
    CountingDA da(2, "da_Gain", &interface, nullptr);
    PropertyMap more;
    more["bands"] = OxaValue(5);
    more["channels"] = OxaValue(2);
    // Merging overwrites "channels", which had the default 1, and adds "bands".
    da.mergeProperties(more);
    EXPECT_EQ(da.getProperty("channels", OxaValue()).toDouble(), 2.0);
    EXPECT_EQ(da.getProperty("bands", OxaValue()).toDouble(), 5.0);
    EXPECT_EQ(da.getProperty("none", OxaValue(7)).toDouble(), 7.0);
    PropertyMap all;
    da.getProperties(all);
    EXPECT_EQ(all.size(), 2u);
    PropertyMap only;
    only["x"] = OxaValue(1);
    da.setProperties(only);
    // The map still holds two entries from the call before, so a size of 1 shows that
    // getProperties replaces the contents of its argument.
    da.getProperties(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(all.count("x"), 1u);
}

TEST(DeviceAbstraction, StreamRoundTrip)
{
    GainInterface interface;
    CountingDA original(2, "da_Gain", &interface, nullptr);
    original.setProperty("channels", OxaValue(static_cast<unsigned char>(2)));
    original.applyDimensionProperties();
    // The value is set on the parameter itself, past the device abstraction. setParameterValue
    // would end in a notification and throw, as there is no parent. Element (1, 0) exists because
    // "channels" was just applied as 2.
    original.getParameter<float>(Gain)->setValue(-12.5f, DAParameterIndex(1, 0));
    original.getParameter<unsigned int>(DeviceAbstraction::LockParameterId)->setValue(2, Origin);
    ByteBufferStream stream;
    original.write(stream);

    // The id is given here because the stream does not carry it, as the byte layout in the next
    // test shows. Interface number, name, parameters and properties come from the stream.
    CountingDA copy(2, nullptr);
    copy.read(stream);
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(copy.getId(), 2u);
    EXPECT_EQ(copy.getName(), "da_Gain");
    EXPECT_EQ(copy.getInterfaceId(), 107u);
    ASSERT_EQ(copy.getParameters().size(), original.getParameters().size());
    for (const auto& entry : original.getParameters()) {
        // findParameter throws on a missing id, so together with the equal counts this shows that
        // both hold the same set of ids.
        DAParameterBase* other = copy.findParameter(entry.first);
        EXPECT_EQ(other->getType(), entry.second->getType());
        EXPECT_EQ(other->getName(), entry.second->getName());
        EXPECT_EQ(other->getWidth(), entry.second->getWidth());
        EXPECT_EQ(other->getFlags(), entry.second->getFlags());
    }
    EXPECT_EQ(copy.getParameter<float>(Gain)->getValue(DAParameterIndex(1, 0)), -12.5f);
    EXPECT_EQ(copy.getLockCount(), 2u);
    EXPECT_TRUE(copy.isLocked());
    EXPECT_EQ(copy.getProperty("channels", OxaValue()).getType(), OxaType::UByte);
}

TEST(DeviceAbstraction, ReadOfMalformedStreamKeepsALockParameter)
{
    // no parameters, interface 107, name "x", no properties: no lock parameter in the stream
    ByteBufferStream empty = ByteBufferStream::fromHex("00 00 00 00 00 00 00 6B 00 00 00 01 78 00 00 00 00");
    CountingDA da(1, nullptr);
    // read replaces the parameters with those in the stream. Locking depends on the lock
    // parameter, so one is created, unlocked, when the stream has none.
    da.read(empty);
    EXPECT_EQ(da.getParameters().size(), 1u);
    EXPECT_EQ(da.findParameter(DeviceAbstraction::LockParameterId)->getType(), OxaType::ULong);
    EXPECT_FALSE(da.isLocked());

    // one parameter announced, unknown type code 13
    ByteBufferStream broken = ByteBufferStream::fromHex("00 00 00 01 00 00 00 6B 00 00 00 01 78 00 00 00 05 0D");
    CountingDA other(1, nullptr);
    // The read fails partway through the parameters, and even then the object must keep a lock
    // parameter so that it stays usable.
    EXPECT_ANY_THROW(other.read(broken));
    EXPECT_NO_THROW(other.findParameter(DeviceAbstraction::LockParameterId));
}

// Records what its device abstractions report.
class RecordingObject : public OxaObject
{
public:
    RecordingObject()
        : OxaObject(6, 1701, "Gain1", nullptr)
    {
    }
    void onParameterChange(ULong daId, ULong parameterId, const DAParameterIndex& index, DAParameterBase*) override
    {
        reports.push_back({daId, parameterId, index.x, index.y});
    }
    struct Report
    {
        ULong daId;
        ULong parameterId;
        ULong x;
        ULong y;
        // Needed so that a whole list of reports can be compared in one expectation.
        bool operator==(const Report& o) const
        {
            return daId == o.daId && parameterId == o.parameterId && x == o.x && y == o.y;
        }
    };
    std::vector<Report> reports;
};

// Attaches the device abstraction to a recording object. The declaration order matters: da takes
// the address of interface when it is built, and as the last member it is destroyed before the
// interface and the object it points to.
class OwnedDA : public ::testing::Test
{
protected:
    void SetUp() override { da.setParentPO(&object); }
    GainInterface interface;
    RecordingObject object;
    CountingDA da{2, "da_Gain", &interface, nullptr};
};

TEST_F(OwnedDA, ChangedWritesUpdateAndNotifyOnce)
{
    da.setParameterDouble(Gain, -6, Origin);
    EXPECT_EQ(da.calculations, 1);
    EXPECT_EQ(object.reports, (std::vector<RecordingObject::Report>{{2, Gain, 0, 0}}));
    da.setParameterDouble(Gain, -6, Origin);
    // Mute starts at its default 0, so writing 0 is an unchanged write even though nobody has
    // written it before.
    da.setParameterValue<unsigned char>(Mute, 0, Origin);
    EXPECT_EQ(da.calculations, 1);
    EXPECT_EQ(object.reports.size(), 1u);
    EXPECT_TRUE(da.isParameterModified(Gain, Origin, false));

    da.setParameterString(Mute, "1", Origin);
    // The float literal matters, because an OxaValue must match the type of Gain exactly. The
    // string write to Mute above is converted instead.
    da.setParameterOxaValue(Gain, OxaValue(3.0f), Origin);
    EXPECT_EQ(da.calculations, 3);
    EXPECT_EQ(object.reports.size(), 3u);
    EXPECT_EQ(da.getParameterDoubleByName("p_Mute", Origin), 1);
}

TEST_F(OwnedDA, SensorWritesNotifyWithoutUpdate)
{
    da.setParameterDouble(Level, 1, Origin);
    // The second write is unchanged but is reported again, unlike one to an ordinary parameter:
    // two writes, two reports, no calculation.
    da.setParameterDouble(Level, 1, Origin);
    EXPECT_EQ(da.calculations, 0);
    EXPECT_EQ(object.reports.size(), 2u);
}

TEST_F(OwnedDA, CompletedSensorReadAnswersTheRequestAndReports)
{
    const DAParameterIndex second(1, 0);
    da.setProperty("channels", OxaValue(static_cast<unsigned char>(2)));
    da.applyDimensionProperties();
    da.requestSensorReadById(Level, second);
    EXPECT_TRUE(da.isParameterModified(Level, second, false));
    da.completeSensorRead(Level, -12.5, second);
    // The mark has to be checked before the value is read, because reading the sensor on the next
    // line is itself a request and sets the mark again.
    EXPECT_FALSE(da.isParameterModified(Level, second, false));
    EXPECT_EQ(da.getParameterDouble(Level, second), -12.5);
    // The same reading again is still reported: the object asked for it.
    da.completeSensorRead(Level, -12.5, second);
    EXPECT_EQ(object.reports, (std::vector<RecordingObject::Report>{{2, Level, 1, 0}, {2, Level, 1, 0}}));
    // Readings stay within the range; only the three requests recalculated the block.
    da.completeSensorRead(Level, 100, Origin);
    EXPECT_EQ(da.getParameterDouble(Level, Origin), 20.0);
    // The three requests are the explicit one and the two getParameterDouble calls on Level.
    // completeSensorRead adds none, and the reading of 100 was cut to the maximum 20.
    EXPECT_EQ(da.calculations, 3);

    // Only a sensor can complete a read, and the index must exist: with width 2, the last valid
    // first index is 1. Both calls fail before reporting, so the count stays at 3.
    EXPECT_THROW(da.completeSensorRead(Gain, 1, Origin), KstException);
    EXPECT_THROW(da.completeSensorRead(Level, 1, DAParameterIndex(2, 0)), BadDAParameterIndexException);
    EXPECT_EQ(object.reports.size(), 3u);
}

TEST_F(OwnedDA, WriteObserverHearsEverySettingWrite)
{
    struct Observer : DeviceAbstraction::WriteObserver
    {
        void parameterWritten(DeviceAbstraction& written, DAParameterBase& parameter,
                              const DAParameterIndex& index) override
        {
            // Reading the value back inside the callback shows that it is already stored when the
            // observer is told.
            heard.push_back(parameter.getName() + " "
                            + std::to_string(written.getParameterDouble(parameter.getId(), index)));
        }
        std::vector<std::string> heard;
    } observer;
    DeviceAbstraction::observeWrites(&observer);
    da.setParameterDouble(Gain, 2, Origin);
    // Unchanged writes count too: a command may repeat.
    da.setParameterDouble(Gain, 2, Origin);
    // Sensor readings and the lock are no writes the DSP is told of.
    da.setParameterDouble(Level, 1, Origin);
    da.completeSensorRead(Level, 2, Origin);
    da.lock();
    da.unlock();
    // The observer is registered for the class, not for one object, and it lives on the stack. It
    // has to be removed before the test ends, or later writes would call a destroyed object.
    DeviceAbstraction::observeWrites(nullptr);
    da.setParameterDouble(Gain, 3, Origin);
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"p_Gain 2.000000", "p_Gain 2.000000"}));
}

TEST_F(OwnedDA, LockDefersOneCalculation)
{
    da.lock();
    da.lock();
    EXPECT_EQ(da.getLockCount(), 2u);
    EXPECT_TRUE(da.isLocked());
    da.setParameterDouble(Gain, 1, Origin);
    da.setParameterDouble(Gain, 2, Origin);
    EXPECT_EQ(da.calculations, 0);
    EXPECT_TRUE(da.isUpdatePending());
    da.unlock();
    // The first unlock lowers the count from 2 to 1, so the calculation stays pending. It runs
    // once when the count reaches 0, for both writes together.
    EXPECT_EQ(da.calculations, 0);
    da.unlock();
    EXPECT_EQ(da.calculations, 1);
    EXPECT_FALSE(da.isUpdatePending());
    const std::size_t reports = object.reports.size();
    EXPECT_EQ(reports, 6u); // two locks, two writes, two unlocks
    // Unlocking at zero does nothing: the count does not wrap around, and there is neither a
    // report nor a calculation.
    da.unlock();
    EXPECT_EQ(object.reports.size(), reports);
    EXPECT_EQ(da.calculations, 1);

    // writing the count directly releases every lock at once
    da.lock();
    da.lock();
    da.setParameterDouble(Gain, 3, Origin);
    // The lock count is an ordinary numeric parameter to a writer. Going from 2 straight to 0 runs
    // the pending calculation just as the last unlock would.
    da.setParameterDoubleByName("lock", 0, Origin);
    EXPECT_EQ(da.calculations, 2);
    EXPECT_FALSE(da.isLocked());
}

TEST_F(OwnedDA, TouchReportsEveryElement)
{
    da.setProperty("channels", OxaValue(2));
    da.applyDimensionProperties();
    da.lock();
    da.setParameterDouble(Gain, 1, Origin);
    object.reports.clear();
    da.calculations = 0;
    // Writing 0 releases the lock and runs the pending calculation, so touching starts unlocked
    // and its calculations are not deferred. The counters are cleared afterwards to leave this out
    // of the result.
    da.setParameterDouble(DeviceAbstraction::LockParameterId, 0, Origin);
    object.reports.clear();
    da.calculations = 0;
    da.touchAllParameters();
    // Gain 2 elements, Mute 1, Level 2, Out 1, lock 1
    EXPECT_EQ(object.reports.size(), 7u);
    // The elements of one parameter are reported together, the first index advancing, and
    // parameters follow in id order, which puts the lock last.
    EXPECT_EQ(object.reports[1], (RecordingObject::Report{2, Gain, 1, 0}));
    EXPECT_EQ(object.reports.back(), (RecordingObject::Report{2, DeviceAbstraction::LockParameterId, 0, 0}));
    EXPECT_EQ(da.calculations, 4); // the ordinary elements; sensors and the unlocked lock run none
}

TEST_F(OwnedDA, AddressFollowsTheProcessingObject)
{
    // The address combines the parent's object address with the id of the device abstraction, here
    // 2. Without a parent the object part is zero and the id, 7 below, is still present.
    const LocalDAAddress address = da.getAddress();
    EXPECT_EQ(address.getParameterId(), 2u);
    EXPECT_EQ(address.getObjectId(), object.getAddress().getObjectId());
    CountingDA loose(7, "x", &interface, nullptr);
    EXPECT_EQ(loose.getAddress(), LocalDAAddress(0, 0, 7));
}

} // namespace

/*
 * Runs a device abstraction: it owns the parameters, keeps the properties and decides when a write
 * leads to calculate(). Setters store a value first and then pass through parameterChanged, which
 * may call update() and tells the parent object. While the lock count, itself a parameter, is
 * above zero, update() only records that a calculation is due, and releasing the last lock runs
 * it. Sensor reads go the other way: a getter marks the element and calls update(), and
 * completeSensorRead delivers the value. Writes that notify need a parent to be set.
 */
#include "abstractions/DeviceAbstraction.h"

#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "base/ReaderLimits.h"
#include "definitions/OxaTypeFactory.h"
#include "objects/OxaObject.h"
#include "values/OxaStream.h"
#include "values/TypeFunctions.h"

#if __has_include("definitions/DeviceAbstractionDefinition.h")
#include "definitions/DeviceAbstractionDefinition.h"
#define KST_DA_HAS_DEFINITION 1
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Kst {

namespace {

// Without the definition header the class is only an incomplete type, so the result is an empty
// map even for a non-null definition.
PropertyMap definitionProperties(const DeviceAbstractionDefinition* definition)
{
#ifdef KST_DA_HAS_DEFINITION
    if (definition)
        return definition->getVariables();
#else
    (void)definition;
#endif
    return PropertyMap();
}

// One pointer shared by all device abstractions, not owned here; null means nobody is observing.
DeviceAbstraction::WriteObserver* writeObserver = nullptr;

// Accepts 0 up to and including MaxDimensionElements. Fractions such as 2.7 pass and are truncated
// later; -0.5, infinity and NaN do not.
bool validDimension(double size)
{
    return std::isfinite(size) && size >= 0.0 && size <= DeviceAbstraction::MaxDimensionElements;
}

} // namespace

// The interface must not be null, as its id is read in the initialiser list; the definition may
// be.
DeviceAbstraction::DeviceAbstraction(ULong id, const OxaString& name, DeviceAbstractionInterface* interface,
                                     DeviceAbstractionDefinition* definition)
    : m_id(id)
    , m_name(name)
    , m_interfaceId(interface->getInterfaceId())
    , m_parentPO(nullptr)
    , m_pendingUpdate(false)
    , m_lockParameter(nullptr)
    , m_definition(definition)
{
    try {
        // The order matters: interface defaults go in first so that definition values of the same
        // name replace them, and both are in place before the parameters are created.
        interface->getDefaultProperties(m_properties);
        if (definition)
            mergeProperties(definitionProperties(definition));
        interface->createParameters(*this);
        // Comes last, so an interface that already made a parameter with LockParameterId ends in
        // DuplicateDAParameterException.
        addLockParameter();
    } catch (...) {
        // The destructor body does not run for a constructor that throws, so its cleanup is done
        // here.
        deleteParameters();
        throw;
    }
}

// A shell for read() to fill. Until then it has no parameters, its lock count reads as 0 and
// lock() does nothing.
DeviceAbstraction::DeviceAbstraction(ULong id, DeviceAbstractionDefinition* definition)
    : m_id(id)
    , m_interfaceId(0)
    , m_parentPO(nullptr)
    , m_pendingUpdate(false)
    , m_lockParameter(nullptr)
    , m_definition(definition)
{
}

DeviceAbstraction::~DeviceAbstraction()
{
    deleteParameters();
}

void DeviceAbstraction::addLockParameter()
{
    auto lockParameter = std::make_unique<DAParameter<unsigned int>>(
        LockParameterId, "lock", DAParameterBase::AlwaysUpdate, 0, 0u, 0xFFFFFFFFu, 0u, 1, 1, "", "");
    // The raw pointer is taken before ownership moves into the map and is stored only once
    // addParameter has succeeded.
    DAParameter<unsigned int>* added = lockParameter.get();
    addParameter(std::move(lockParameter));
    m_lockParameter = added;
}

OxaObject* DeviceAbstraction::getParentPO() const
{
    // Throws instead of returning null, so callers can use the result unchecked.
    if (!m_parentPO)
        throw ParentPoNotSetException();
    return m_parentPO;
}

LocalDAAddress DeviceAbstraction::getAddress() const
{
    // A device abstraction without a parent still has an address, with zeros in front of its own
    // id.
    if (!m_parentPO)
        return LocalDAAddress(0, 0, m_id);
    return LocalDAAddress(m_parentPO->getAddress(), m_id);
}

// Takes ownership; the pointer must not be null. A duplicate id is refused before the map is
// touched, so the existing parameter stays and the new one is destroyed.
void DeviceAbstraction::addParameter(std::unique_ptr<DAParameterBase> parameter)
{
    const ULong parameterId = parameter->getId();
    if (m_parameters.count(parameterId))
        throw DuplicateDAParameterException(parameterId);
    m_parameters[parameterId] = std::move(parameter);
}

// Never returns null: an unknown id throws. The map keeps ownership of the result.
DAParameterBase* DeviceAbstraction::findParameter(ULong parameterId) const
{
    const auto it = m_parameters.find(parameterId);
    if (it == m_parameters.end())
        throw BadDAParameterException(parameterId);
    return it->second.get();
}

// Searches all parameters and returns the first with this name. An unknown name throws with 0,
// since there is no id to report.
ULong DeviceAbstraction::getParameterId(const OxaString& name) const
{
    for (const auto& entry : m_parameters)
        if (entry.second->getName() == name)
            return entry.first;
    throw BadDAParameterException(0);
}

void DeviceAbstraction::getParametersByFlags(ULong mask, ParameterList& out) const
{
    out.clear();
    // All bits of the mask must be set: mask 0x11 skips a parameter with flags 0x10, and mask 0
    // selects every parameter. The listed pointers stay owned by this object.
    for (const auto& entry : m_parameters)
        if ((entry.second->getFlags() & mask) == mask)
            out.push_back(entry.second.get());
}

// Like the other setters, stores the value before calling parameterChanged, so a calculation
// started there already sees it.
void DeviceAbstraction::setParameterOxaValue(ULong parameterId, const OxaValue& value, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    const bool changed = parameter->setOxaValue(value, index);
    parameterChanged(parameter, index, changed);
}

void DeviceAbstraction::setParameterDouble(ULong parameterId, double value, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    const bool changed = parameter->setValueFromDouble(value, index);
    parameterChanged(parameter, index, changed);
}

void DeviceAbstraction::setParameterDoubleByName(const OxaString& name, double value, const DAParameterIndex& index)
{
    setParameterDouble(getParameterId(name), value, index);
}

void DeviceAbstraction::setParameterString(ULong parameterId, const OxaString& value, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    const bool changed = parameter->setValueString(value, index);
    parameterChanged(parameter, index, changed);
}

void DeviceAbstraction::readSensor(DAParameterBase* parameter, const DAParameterIndex& index)
{
    if (parameter->isSensor()) {
        // The element is marked before update() so that calculate() can tell which one is wanted.
        // Under a lock the calculation is only deferred, and the getter that called returns the
        // value held at that moment.
        parameter->setModified(index);
        update();
    }
}

OxaValue DeviceAbstraction::getParameterOxaValue(ULong parameterId, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    readSensor(parameter, index);
    return parameter->getOxaValue(index);
}

double DeviceAbstraction::getParameterDouble(ULong parameterId, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    readSensor(parameter, index);
    return parameter->getValueAsDouble(index);
}

double DeviceAbstraction::getParameterDoubleByName(const OxaString& name, const DAParameterIndex& index)
{
    return getParameterDouble(getParameterId(name), index);
}

OxaString DeviceAbstraction::getParameterString(ULong parameterId, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    readSensor(parameter, index);
    return parameter->getValueString(index);
}

bool DeviceAbstraction::isParameterModified(ULong parameterId, const DAParameterIndex& index, bool clear)
{
    return findParameter(parameterId)->isModified(index, clear);
}

// Delivers a sensor value. parameterChanged does not call update() for sensors, so storing the
// result here does not start another read.
void DeviceAbstraction::completeSensorRead(ULong parameterId, double value, const DAParameterIndex& index)
{
    DAParameterBase* parameter = findParameter(parameterId);
    if (!parameter->isSensor())
        throw KstException("parameter " + parameter->getName() + " is no sensor");
    const bool changed = parameter->setValueFromDouble(value, index);
    // Cleared after the value is stored, so the element no longer counts as requested when the
    // parent is told.
    parameter->clearModified(index);
    parameterChanged(parameter, index, changed);
}

void DeviceAbstraction::clearParameterModified(ULong parameterId, const DAParameterIndex& index)
{
    findParameter(parameterId)->clearModified(index);
}

void DeviceAbstraction::setProperty(const OxaString& name, const OxaValue& value)
{
    m_properties[name] = value;
}

// Looks only at this object's own properties; the definition is not consulted here.
OxaValue DeviceAbstraction::getProperty(const OxaString& name, const OxaValue& defaultValue) const
{
    const auto it = m_properties.find(name);
    return it == m_properties.end() ? defaultValue : it->second;
}

// Replaces the whole map, whereas mergeProperties keeps names that are not in the argument.
void DeviceAbstraction::setProperties(const PropertyMap& properties)
{
    m_properties = properties;
}

void DeviceAbstraction::mergeProperties(const PropertyMap& properties)
{
    for (const auto& entry : properties)
        setProperty(entry.first, entry.second);
}

void DeviceAbstraction::getProperties(PropertyMap& out) const
{
    if (!m_definition) {
        out = m_properties;
        return;
    }
    // insert leaves existing keys alone, so the definition wins: with channels 4 there and 2 here,
    // the result holds 4. Own properties only fill in names the definition lacks.
    out = definitionProperties(m_definition);
    for (const auto& entry : m_properties)
        out.insert(entry);
}

ULong DeviceAbstraction::getLockCount() const
{
    return m_lockParameter ? m_lockParameter->getValue(DAParameterIndex(0, 0)) : 0;
}

void DeviceAbstraction::deleteParameters()
{
    // m_lockParameter points into this map, so the two must be reset together.
    m_parameters.clear();
    m_lockParameter = nullptr;
}

void DeviceAbstraction::init()
{
}

bool DeviceAbstraction::isLocked() const
{
    return getLockCount() != 0;
}

// Any number of calls under a lock collapse into one pending calculation.
void DeviceAbstraction::update()
{
    if (isLocked()) {
        m_pendingUpdate = true;
        return;
    }
    calculate();
    // Cleared only after calculate() returns, so an exception there does not drop an update that
    // was already pending.
    m_pendingUpdate = false;
}

// Works in two passes: the first computes and checks all sizes, the second resizes. With channels
// at 4 and a stored height of 1, a parameter whose width property is channels becomes 4 x 1.
void DeviceAbstraction::applyDimensionProperties()
{
    struct Size
    {
        DAParameterBase* parameter;
        ULong width;
        ULong height;
    };
    std::vector<Size> sizes;
    const OxaValue one(1.0);
    double elements = 0;
    for (const auto& entry : m_parameters) {
        DAParameterBase* parameter = entry.second.get();
        const bool byWidth = !parameter->getWidthProperty().empty();
        const bool byHeight = !parameter->getHeightProperty().empty();
        if (!byWidth && !byHeight) {
            // Fixed parameters are not resized but still count towards the total. A zero dimension
            // counts as 1 here and below.
            elements += std::max(double(parameter->getWidth()), 1.0) * std::max(double(parameter->getHeight()), 1.0);
            continue;
        }
        double width = parameter->getWidth();
        double height = parameter->getHeight();
        // A property that is not set gives a size of 1; a side without a property keeps its
        // present size.
        if (byWidth)
            width = getProperty(parameter->getWidthProperty(), one).toDouble();
        if (byHeight)
            height = getProperty(parameter->getHeightProperty(), one).toDouble();
        // Checked before anything is resized: a bad property leaves every parameter as it was.
        if (!validDimension(width) || !validDimension(height)
            || std::max(std::floor(width), 1.0) * std::max(std::floor(height), 1.0) > MaxDimensionElements) {
            const StringFormat format(6, StringFormat::StripZeros);
            throw KstException("Invalid size of parameter " + parameter->getName() + ": " + toString(width, format)
                               + " x " + toString(height, format));
        }
        sizes.push_back({parameter, static_cast<ULong>(width), static_cast<ULong>(height)});
        elements += std::max(std::floor(width), 1.0) * std::max(std::floor(height), 1.0);
    }
    // Each parameter may be within its own limit while their sum is not, so the total is checked
    // as well, still before any resize.
    if (elements > ReaderLimits::MaxDAElements)
        throw KstException("Device abstraction " + m_name + " would need more than "
                           + std::to_string(static_cast<long>(ReaderLimits::MaxDAElements)) + " parameter elements");
    for (const Size& size : sizes)
        size.parameter->setDimensions(size.width, size.height);
}

void DeviceAbstraction::requestSensorReadById(ULong parameterId, const DAParameterIndex& index)
{
    requestSensorRead(findParameter(parameterId), index);
}

// Has no effect unless the parameter is a sensor.
void DeviceAbstraction::requestSensorRead(DAParameterBase* parameter, const DAParameterIndex& index)
{
    readSensor(parameter, index);
}

// Reports every element as changed without writing it, row by row: a 4 x 2 parameter gives eight
// calls. Unless locked, each call may run calculate(), so holding a lock reduces them to one at
// unlock.
void DeviceAbstraction::touchAllParameters()
{
    for (const auto& entry : m_parameters) {
        DAParameterBase* parameter = entry.second.get();
        for (ULong y = 0; y < parameter->getHeight(); ++y)
            for (ULong x = 0; x < parameter->getWidth(); ++x)
                parameterChanged(parameter, DAParameterIndex(x, y), true);
    }
}

// The layout is the parameter count, interface id and name, then id, type byte and record for each
// parameter, and the properties last. The lock is an ordinary entry in the map, so the current
// lock count is saved too.
void DeviceAbstraction::write(OxaStream& stream) const
{
    stream.writeULong(static_cast<ULong>(m_parameters.size()));
    stream.writeULong(m_interfaceId);
    stream.writeString(m_name);
    for (const auto& entry : m_parameters) {
        stream.writeULong(entry.first);
        stream.writeUByte(static_cast<UByte>(entry.second->getType()));
        entry.second->write(stream);
    }
    writePropertyMap(stream, m_properties);
}

// Meant for an object without parameters, since addParameter throws on any id that is already
// present.
void DeviceAbstraction::read(OxaStream& stream)
{
    try {
        const ULong count = stream.readULong();
        m_interfaceId = stream.readULong();
        stream.readString(m_name);
        for (ULong i = 0; i < count; ++i) {
            stream.readULong(); // the parameter's own record carries its id
            const UByte typeCode = stream.readUByte();
            // The type byte must be read first, because it selects the factory that makes the
            // parameter able to parse the record.
            std::unique_ptr<DAParameterBase> parameter = getTypeFactory(typeCode).createDAParameter();
            parameter->read(stream);
            // Checked here because the cast below relies on the lock parameter holding unsigned
            // int values.
            if (parameter->getId() == LockParameterId && parameter->getType() != OxaType::ULong)
                throw OxaStreamReadException();
            DAParameterBase* added = parameter.get();
            addParameter(std::move(parameter));
            if (added->getId() == LockParameterId)
                m_lockParameter = static_cast<DAParameter<unsigned int>*>(added);
        }
        readPropertyMap(stream, m_properties);
    } catch (...) {
        // Parameters read before the failure are kept, and the object gets a lock parameter before
        // the exception goes on. The count test avoids a duplicate id exception from
        // addLockParameter.
        if (!m_lockParameter && !m_parameters.count(LockParameterId))
            addLockParameter();
        throw;
    }
    // A malformed stream without a lock parameter still leaves a lockable DA.
    if (!m_lockParameter)
        addLockParameter();
}

// Locks nest by counting. The new count is not zero, so parameterChanged only informs the parent
// and no calculation starts.
void DeviceAbstraction::lock()
{
    if (!m_lockParameter)
        return;
    const DAParameterIndex origin(0, 0);
    m_lockParameter->setValue(getLockCount() + 1, origin);
    parameterChanged(m_lockParameter, origin, true);
}

void DeviceAbstraction::unlock()
{
    const ULong count = getLockCount();
    // An unlock without a matching lock is ignored; subtracting from 0 would wrap to 0xFFFFFFFF.
    if (count == 0)
        return;
    const DAParameterIndex origin(0, 0);
    m_lockParameter->setValue(count - 1, origin);
    // Going from 2 to 1 leaves the object locked; going from 1 to 0 lets parameterChanged run a
    // pending calculation.
    parameterChanged(m_lockParameter, origin, true);
}

void DeviceAbstraction::calculate()
{
}

// Every setter ends here. The lock parameter comes first, then sensors, and only ordinary
// parameters reach the observer and the update flags.
void DeviceAbstraction::parameterChanged(DAParameterBase* parameter, const DAParameterIndex& index, bool changed)
{
    if (parameter->getId() == LockParameterId) {
        // Depends on the stored count, so writing 0 to the lock parameter through a general setter
        // releases it just as unlock() does.
        if (getLockCount() == 0 && m_pendingUpdate) {
            calculate();
            m_pendingUpdate = false;
        }
        notifyParentPO(parameter, index);
        return;
    }
    // The parent is told of a sensor value even when it is unchanged, and NoUpdate has no
    // influence.
    if (parameter->isSensor()) {
        notifyParentPO(parameter, index);
        return;
    }
    // The observer hears of each ordinary write before any calculation, including unchanged values
    // and NoUpdate parameters.
    if (writeObserver)
        writeObserver->parameterWritten(*this, *parameter, index);
    // NoUpdate outranks AlwaysUpdate: flags 0xC never update, while 0x4 alone does so even for an
    // unchanged value.
    if ((parameter->isAlwaysUpdate() || changed) && !parameter->isNoUpdate()) {
        update();
        // Sent even when a lock has deferred the calculation, so the parent may hear of the write
        // before its results exist.
        notifyParentPO(parameter, index);
    }
}

// Replaces any earlier observer, and null ends the observation. The observer must outlive its
// registration.
void DeviceAbstraction::observeWrites(WriteObserver* observer)
{
    writeObserver = observer;
}

void DeviceAbstraction::notifyParentPO(DAParameterBase* parameter, const DAParameterIndex& index)
{
    // getParentPO throws ParentPoNotSetException without a parent; by then the setter has already
    // stored the value.
    getParentPO()->onParameterChange(m_id, parameter->getId(), index, parameter);
}

} // namespace Kst

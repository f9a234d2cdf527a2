#pragma once

#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterIndex.h"
#include "addresses/LocalDAAddress.h"
#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <list>
#include <map>
#include <memory>

namespace Kst {

class DeviceAbstractionDefinition;
class DeviceAbstractionInterface;
class OxaObject;
class OxaStream;

// A processing object's handle on one DSP block: typed, indexed parameters,
// a property map that sizes them, a lock counter and an update hook.
class DeviceAbstraction
{
public:
    typedef std::map<ULong, std::unique_ptr<DAParameterBase>> ParameterMap;
    typedef std::list<DAParameterBase*> ParameterList;

    static constexpr ULong LockParameterId = 0xFFFFFFFF;

    DeviceAbstraction(ULong id, const OxaString& name, DeviceAbstractionInterface* interface,
                      DeviceAbstractionDefinition* definition);
    // Empty, to be filled by read.
    DeviceAbstraction(ULong id, DeviceAbstractionDefinition* definition);
    virtual ~DeviceAbstraction();

    DeviceAbstraction(const DeviceAbstraction&) = delete;
    DeviceAbstraction& operator=(const DeviceAbstraction&) = delete;

    ULong getId() const { return m_id; }
    OxaString getName() const { return m_name; }
    void setName(const OxaString& name) { m_name = name; }

    void setParentPO(OxaObject* object) { m_parentPO = object; }
    // ParentPoNotSetException when none is set.
    OxaObject* getParentPO() const;
    // False for a DA without processing object (one the device keeps).
    bool isOwnedBy(const OxaObject* object) const { return m_parentPO && m_parentPO == object; }

    // The processing object's address with the DA id; VD 0, object 0 without one.
    LocalDAAddress getAddress() const;

    static ULong getInterfaceOfParameter(ULong parameterId) { return parameterId >> 16; }

    // DuplicateDAParameterException when the id is taken; the parameter is
    // then destroyed.
    void addParameter(std::unique_ptr<DAParameterBase> parameter);
    DAParameterBase* findParameter(ULong parameterId) const;
    ULong getParameterId(const OxaString& name) const;
    const ParameterMap& getParameters() const { return m_parameters; }
    void getParametersByFlags(ULong mask, ParameterList& out) const;

    template <typename T>
    DAParameter<T>* getParameter(ULong parameterId) const
    {
        DAParameterBase* parameter = findParameter(parameterId);
        if (parameter->getType() != typeOf(T()))
            throw BadDAParameterTypeException(parameterId);
        return static_cast<DAParameter<T>*>(parameter);
    }

    template <typename T>
    void setParameterValue(ULong parameterId, const T& value, const DAParameterIndex& index)
    {
        DAParameter<T>* parameter = getParameter<T>(parameterId);
        const bool changed = parameter->setValue(value, index);
        parameterChanged(parameter, index, changed);
    }

    void setParameterOxaValue(ULong parameterId, const OxaValue& value, const DAParameterIndex& index);
    void setParameterDouble(ULong parameterId, double value, const DAParameterIndex& index);
    void setParameterDoubleByName(const OxaString& name, double value, const DAParameterIndex& index);
    void setParameterString(ULong parameterId, const OxaString& value, const DAParameterIndex& index);

    OxaValue getParameterOxaValue(ULong parameterId, const DAParameterIndex& index);
    double getParameterDouble(ULong parameterId, const DAParameterIndex& index);
    double getParameterDoubleByName(const OxaString& name, const DAParameterIndex& index);
    OxaString getParameterString(ULong parameterId, const DAParameterIndex& index);
    bool isParameterModified(ULong parameterId, const DAParameterIndex& index, bool clear);
    // Where the DSP answers a sensor read: the element takes the value read,
    // its request counts as answered and the object hears of it like of any
    // reading. KstException for a parameter that is no sensor.
    void completeSensorRead(ULong parameterId, double value, const DAParameterIndex& index);
    void clearParameterModified(ULong parameterId, const DAParameterIndex& index);

    // Where the DSP learns of a write: told of every write of a setting (not
    // of a sensor reading), changed or not, once the value is stored. One
    // observer for the process, null for none; a DSP stand-in sets it.
    class WriteObserver
    {
    public:
        virtual ~WriteObserver() = default;
        virtual void parameterWritten(DeviceAbstraction& da, DAParameterBase& parameter,
                                      const DAParameterIndex& index) = 0;
    };
    static void observeWrites(WriteObserver* observer);

    void setProperty(const OxaString& name, const OxaValue& value);
    OxaValue getProperty(const OxaString& name, const OxaValue& defaultValue) const;
    void setProperties(const PropertyMap& properties);
    void mergeProperties(const PropertyMap& properties);
    void getProperties(PropertyMap& out) const;

    ULong getLockCount() const;
    bool isUpdatePending() const { return m_pendingUpdate; }

    virtual void deleteParameters();
    virtual void init();
    virtual ULong getInterfaceId() const { return m_interfaceId; }
    virtual bool isLocked() const;
    virtual void update();
    // Raises KstException, changing nothing, when a property asks for a
    // negative, non-finite or huge size.
    virtual void applyDimensionProperties();
    virtual void requestSensorReadById(ULong parameterId, const DAParameterIndex& index);
    virtual void requestSensorRead(DAParameterBase* parameter, const DAParameterIndex& index);
    virtual DeviceAbstractionDefinition* getDefinition() const { return m_definition; }
    virtual void touchAllParameters();
    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream);
    virtual void lock();
    virtual void unlock();
    virtual void calculate();
    virtual void parameterChanged(DAParameterBase* parameter, const DAParameterIndex& index, bool changed);

    // Largest number of elements a property may give one parameter.
    static constexpr double MaxDimensionElements = 1 << 20;

private:
    void addLockParameter();
    void notifyParentPO(DAParameterBase* parameter, const DAParameterIndex& index);
    void readSensor(DAParameterBase* parameter, const DAParameterIndex& index);

    ULong m_id;
    OxaString m_name;
    ULong m_interfaceId;
    ParameterMap m_parameters;
    OxaObject* m_parentPO;
    bool m_pendingUpdate;
    DAParameter<unsigned int>* m_lockParameter;
    PropertyMap m_properties;
    DeviceAbstractionDefinition* m_definition;
};

} // namespace Kst

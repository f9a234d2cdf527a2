#pragma once

#include "addresses/LocalSVAddress.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <map>
#include <memory>
#include <vector>

namespace Kst {

class ControlLawBase;
class ControlLawStringFormat;
class ISVDefinitionBase;
class OutValueBase;
class GlobalAddress;
class OxaObject;
class OxaStream;
class OxaValue;
class SVBinding;

// The untyped part of a state variable: its id inside the owning object,
// instance flags, optional instance name and alias, structure group indexes
// and sensor binding. The typed SV supplies everything that needs the value
// type. An SV holds no pointer to its owner: its definition names it.
class SVBase
{
public:
    // Class flags (from the definition, filtered by the owner).
    static constexpr ULong FlagDeveloper = 0x1;
    static constexpr ULong FlagSensor = 0x2;
    static constexpr ULong FlagEvent = 0x4;
    static constexpr ULong FlagModified = 0x8;
    static constexpr ULong FlagInPreset = 0x10000;
    static constexpr ULong Flag20000 = 0x20000;
    static constexpr ULong FlagInCurrent = 0x40000;
    // Instance flags.
    static constexpr UWord InstanceEnabled = 0x1;
    static constexpr UWord InstanceUseMinOut = 0x2;
    static constexpr UWord InstanceUseMaxOut = 0x4;
    // SV attribute code that reports a change of the instance flags.
    static constexpr UWord AttributeInstanceFlags = 10;

    SVBase(UWord svId, UWord instanceFlags);
    SVBase(const SVBase&) = delete;
    SVBase& operator=(const SVBase&) = delete;
    virtual ~SVBase();

    virtual UWord getControlLawId() = 0;
    virtual ControlLawBase* getControlLawBase() = 0;
    virtual OxaObject* getOwner() = 0;
    virtual LocalSVAddress getAddress();
    virtual OxaString getName();
    virtual OxaString getAlias();
    virtual OxaType getType() = 0;
    virtual ISVDefinitionBase* getDefinition() = 0;
    // The control law's out values at the two ends of its range.
    virtual const OutValueBase& getMinOutValue();
    virtual const OutValueBase& getMaxOutValue();
    virtual ULong getFlags() = 0;
    virtual bool isSensor();
    virtual bool isInPreset();
    virtual bool isInCurrent();
    virtual bool isEvent();
    virtual bool hasFlag20000();
    virtual bool isEnabled();
    virtual bool useMinOut();
    virtual bool useMaxOut();
    // No rights check and no re-limiting; the owner hears of a change.
    virtual void setEnabled(bool enabled, const GlobalAddress& requester);
    // Engineering units, a fraction of the range, law steps.
    virtual void setValueUnits(double units, const GlobalAddress& requester, bool notify) = 0;
    virtual void bumpValueUnits(double delta, const GlobalAddress& requester, bool notify) = 0;
    virtual double getValueUnits(const GlobalAddress& requester, bool notify) = 0;
    virtual void setValuePercent(double fraction, const GlobalAddress& requester, bool notify) = 0;
    virtual void bumpValuePercent(double delta, const GlobalAddress& requester, bool notify) = 0;
    virtual double getValuePercent(const GlobalAddress& requester, bool notify) = 0;
    virtual void setOxaValue(const OxaValue& value, const GlobalAddress& requester, bool notify) = 0;
    virtual void stepValue(int steps, const GlobalAddress& requester, bool notify) = 0;
    virtual void previewOxaValue(OxaValue& value, const GlobalAddress& requester) = 0;
    virtual OxaValue getVariable(const OxaString& name, const OxaValue& defaultValue) = 0;
    virtual std::map<OxaString, OxaValue> getVariables() = 0;
    // The base record; the typed records begin with it.
    virtual void write(OxaStream& stream);
    virtual void read(OxaStream& stream);
    virtual void writeValue(OxaStream& stream) = 0;
    virtual void readValue(OxaStream& stream, const GlobalAddress& requester) = 0;
    virtual OxaValue getOxaValue(const GlobalAddress& requester, bool notify) = 0;
    virtual OxaValue getAttribute(UWord code) = 0;
    virtual void setAttribute(UWord code, const OxaValue& value, const GlobalAddress& requester) = 0;
    // Text: an enum entry, else the control law's text.
    virtual void setValueString(const OxaString& text, const GlobalAddress& requester, bool notify) = 0;
    virtual void bumpValueString(const OxaString& text, const GlobalAddress& requester, bool notify) = 0;
    virtual OxaString getValueString(const GlobalAddress& requester, const ControlLawStringFormat& format,
                                     bool notify) = 0;
    virtual bool isAtMinOut() = 0;
    virtual bool isAtMaxOut() = 0;
    virtual const std::vector<OxaString>& getEnumList() = 0;
    virtual void setEnumList(const std::vector<OxaString>& texts) = 0;
    // Conversions of values other than the stored one.
    virtual double toPercent(const OxaValue& value) = 0;
    virtual OxaString toString(const OxaValue& value, const ControlLawStringFormat& format) = 0;
    virtual double toUnits(const OxaValue& value) = 0;
    virtual OxaValue percentToOxaValue(double fraction) = 0;
    virtual OxaValue unitsToOxaValue(double units) = 0;
    virtual OxaValue stringToOxaValue(const OxaString& text) = 0;
    virtual const std::vector<OxaValue>& getLawValueList();
    virtual void reapplyLimits(const GlobalAddress& requester) = 0;
    virtual ULong getMemorySize() = 0;

    // By the exact names "Min", "Max", "Instance_Name", "Flags", "Default",
    // "Instance_Flags"; any other name is BadAttributeException.
    virtual OxaValue getAttributeByName(const OxaString& name);
    // "Default" also sets the value to the new default.
    virtual void setAttributeByName(const OxaString& name, const OxaValue& value, const GlobalAddress& requester);
    // One attribute as a tagged value.
    virtual void writeAttribute(OxaStream& stream, UWord code);
    virtual void readAttribute(OxaStream& stream, UWord code, const GlobalAddress& requester);

    UWord getId() const { return m_id; }

    // A write-only SV (a password) can be set, but its value never leaves
    // the model through a console.
    bool isWriteOnly() const { return m_writeOnly; }
    void setWriteOnly(bool writeOnly) { m_writeOnly = writeOnly; }

    // An empty name is a name; an empty alias is no alias.
    void setName(const OxaString& name);
    void setAlias(const OxaString& alias);
    void setNameAndAlias(const OxaString& name, const OxaString& alias);
    bool hasInstanceName() const { return m_name != nullptr; }

    UWord getInstanceFlags() const { return m_instanceFlags; }
    void setInstanceFlags(UWord bits, const GlobalAddress& requester);
    void clearInstanceFlags(UWord bits, const GlobalAddress& requester);

    // Asks the owner to read this SV from the device.
    void readSensor();
    SVBinding* getSensorBinding() const { return m_sensorBinding; }
    void setSensorBinding(SVBinding* binding) { m_sensorBinding = binding; }

    void setChannelIndex(ULong index) { m_channelIndex = index; }
    void setBandIndex(ULong index) { m_bandIndex = index; }
    void setSlotIndex(ULong index) { m_slotIndex = index; }
    void setNumberIndex(ULong index) { m_numberIndex = index; }

protected:
    // Stores the flags as given: no re-limiting, no notification.
    void storeInstanceFlags(UWord flags) { m_instanceFlags = flags; }

private:
    void changeInstanceFlags(UWord flags, const GlobalAddress& requester);

    UWord m_id;
    UWord m_instanceFlags;
    // Absent unless given: most SVs keep their definition's name.
    std::unique_ptr<OxaString> m_name;
    std::unique_ptr<OxaString> m_alias;
    ULong m_channelIndex = 0;
    ULong m_bandIndex = 0;
    ULong m_slotIndex = 0;
    ULong m_numberIndex = 0;
    SVBinding* m_sensorBinding = nullptr;
    bool m_writeOnly = false;
};

} // namespace Kst

#pragma once

#include "abstractions/DAParameterIndex.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <vector>

namespace Kst {

class DAParameterListener;
class OxaStream;
class OxaValue;

// The untyped part of a device-abstraction parameter: identity, dimensions,
// one modified bit per element, flags and listeners.
class DAParameterBase
{
public:
    static constexpr ULong IsSensor = 0x1;
    static constexpr ULong AlwaysUpdate = 0x4;
    static constexpr ULong NoUpdate = 0x8;
    static constexpr ULong InPort = 0x10;
    static constexpr ULong OutPort = 0x20;

    DAParameterBase(ULong id, const OxaString& name, ULong flags, ULong connectionType, ULong width, ULong height,
                    const OxaString& widthProperty, const OxaString& heightProperty);
    DAParameterBase();
    virtual ~DAParameterBase();

    DAParameterBase(const DAParameterBase&) = delete;
    DAParameterBase& operator=(const DAParameterBase&) = delete;

    ULong getId() const { return m_id; }
    const OxaString& getName() const { return m_name; }
    ULong getCount() const { return m_count; }
    ULong getWidth() const { return m_width; }
    ULong getHeight() const { return m_height; }
    const OxaString& getWidthProperty() const { return m_widthProperty; }
    const OxaString& getHeightProperty() const { return m_heightProperty; }
    ULong getConnectionType() const { return m_connectionType; }
    ULong getFlags() const { return m_flags; }
    bool isSensor() const { return (m_flags & IsSensor) != 0; }
    bool isAlwaysUpdate() const { return (m_flags & AlwaysUpdate) != 0; }
    bool isNoUpdate() const { return (m_flags & NoUpdate) != 0; }
    bool isInPort() const { return (m_flags & InPort) != 0; }
    bool isOutPort() const { return (m_flags & OutPort) != 0; }

    // y * width + x in 32-bit unsigned arithmetic (it wraps).
    ULong getLinearIndex(const DAParameterIndex& index) const;

    bool isModified(const DAParameterIndex& index, bool clear);
    void setModified(const DAParameterIndex& index);
    void clearModified(const DAParameterIndex& index);

    void addListener(DAParameterListener* listener);
    void removeListener(DAParameterListener* listener);
    void notifyListeners(const DAParameterIndex& index, bool changed);

    void writeBase(OxaStream& stream) const;
    void readBase(OxaStream& stream);

    virtual void setDimensions(ULong width, ULong height) = 0;
    virtual bool setValueFromDouble(double value, const DAParameterIndex& index) = 0;
    virtual double getValueAsDouble(const DAParameterIndex& index) const = 0;
    virtual bool setValueString(const OxaString& text, const DAParameterIndex& index) = 0;
    virtual OxaString getValueString(const DAParameterIndex& index) const = 0;
    virtual OxaValue getOxaValue(const DAParameterIndex& index) const = 0;
    virtual bool setOxaValue(const OxaValue& value, const DAParameterIndex& index) = 0;
    virtual OxaType getType() const = 0;
    virtual void write(OxaStream& stream) const = 0;
    virtual void read(OxaStream& stream) = 0;
    virtual void writeValue(OxaStream& stream, const DAParameterIndex& index) const = 0;
    virtual void readValue(OxaStream& stream, const DAParameterIndex& index) = 0;

protected:
    // The base fields as a stream holds them, checked before they are taken.
    struct BaseRecord
    {
        OxaString name;
        ULong id = 0;
        ULong count = 1;
        ULong width = 1;
        ULong height = 1;
        std::vector<bool> modified;
        ULong flags = 0;
        OxaString widthProperty;
        OxaString heightProperty;
        ULong connectionType = 0;
    };

    // Reads the base fields and raises OxaStreamReadException when the
    // dimensions, the count and the number of modified bits disagree.
    static void readBaseRecord(OxaStream& stream, BaseRecord& record);
    void takeBaseRecord(BaseRecord& record);

    // Resizes the modified bits and stores the dimensions; the typed part
    // resizes its values.
    void resizeBase(ULong width, ULong height, ULong count);

    // The element number of an index, or false when it is out of range.
    bool elementOf(const DAParameterIndex& index, ULong& element) const;

private:
    OxaString m_name;
    ULong m_id;
    ULong m_count;
    ULong m_width;
    ULong m_height;
    std::vector<bool> m_modified;
    ULong m_flags;
    OxaString m_widthProperty;
    OxaString m_heightProperty;
    ULong m_connectionType;
    std::vector<DAParameterListener*> m_listeners;
};

} // namespace Kst

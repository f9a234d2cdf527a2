#pragma once

#include "addresses/GlobalAddress.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/OxaObject.h"
#include "statevars/DefaultControlLaw.h"
#include "statevars/ISVDefinition.h"
#include "statevars/SVBase.h"
#include "statevars/SVOverride.h"
#include "values/FastOxaValue.h"
#include "values/OxaStream.h"
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Kst {

// The state variable of one value type. Every change of its value ends in
// setValue: rights, the enabled gate, validation by the owner, limiting by
// the control law, store, change notification. Limits, default and enum
// texts come from the definition until the instance gets an override.
template <typename T>
class SV : public SVBase
{
public:
    typedef std::vector<OxaString> EnumList;
    typedef std::map<OxaString, OxaValue> VariableMap;

    // SV attribute codes.
    static constexpr UWord AttributeInstanceName = 1;
    static constexpr UWord AttributeMin = 2;
    static constexpr UWord AttributeMax = 3;
    static constexpr UWord AttributeFlags = 5;
    static constexpr UWord AttributeDefault = 6;

    // Holds the definition's default as it is; the definition's creation
    // path puts it through the limits with initValue.
    SV(ISVDefinition<T>* definition, UWord svId)
        : SVBase(svId, definition->getInstanceFlags())
        , m_value(definition->getDefault())
        , m_definition(definition)
    {
    }

    ~SV() override = default;

    // Identity and definition.
    UWord getControlLawId() override { return m_definition->getControlLawId(); }
    ControlLawBase* getControlLawBase() override { return getControlLaw(); }
    OxaObject* getOwner() override
    {
        OxaObject* owner = m_definition->getOwner();
        if (!owner)
            throw OwnerNotSetException();
        return owner;
    }
    OxaString getName() override { return hasInstanceName() ? SVBase::getName() : m_definition->getNameForId(getId()); }
    OxaType getType() override { return typeOf(m_value); }
    ISVDefinition<T>* getDefinition() override { return m_definition; }

    // The definition's flags after the owner's filter; not stored.
    ULong getFlags() override
    {
        ULong flags = m_definition->getFlags();
        getOwner()->onFilterEvent(this, flags);
        return flags;
    }

    virtual ControlLaw<T>* getControlLaw()
    {
        ControlLaw<T>* law = m_definition->getControlLaw();
        return law ? law : defaultControlLaw<T>();
    }

    // The enabled state is a setting like the value: it needs the write right.
    void setEnabled(bool enabled, const GlobalAddress& requester) override
    {
        requireRight(requester, OxaObject::RightWriteSv, "user cannot set sv");
        SVBase::setEnabled(enabled, requester);
    }

    // Initialisation: the full set path for the internal requester, unheard.
    void initValue(const T& value) { setValue(value, InternalAddress(), false); }
    void initNamesAndValue(const T& value, const OxaString& name, const OxaString& alias)
    {
        setNameAndAlias(name, alias);
        setValue(value, InternalAddress(), false);
    }

    virtual void setValue(const T& value, const GlobalAddress& requester, bool notify)
    {
        OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), OxaObject::RightWriteSv))
            throw SecurityException("user cannot set sv");
        const bool active = owner->isActive();
        if (active && !isEnabled())
            return;
        FastOxaValue<T> proposal(value);
        if (notify && active && !isSensor())
            owner->validateSvChange(this, proposal, requester);
        T next = proposal.template getValue<T>();
        // After validation, so that no callback can push the value out of range.
        clampValue(next);
        const bool changed = !(next == m_value);
        m_value = next;
        if (notify)
            owner->onSvChange(this, changed, requester);
    }

    // What setValue would store; without the read right or on a disabled SV
    // of an active owner the argument stays as it is.
    virtual void previewValue(T& value, const GlobalAddress& requester)
    {
        OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), OxaObject::RightReadSv))
            return;
        const bool active = owner->isActive();
        if (active && !isEnabled())
            return;
        T candidate = value;
        clampValue(candidate);
        FastOxaValue<T> proposal(candidate);
        if (active)
            owner->validateSvChange(this, proposal, requester);
        value = proposal.template getValue<T>();
    }

    virtual T getValue(const GlobalAddress& requester, bool notify)
    {
        OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), OxaObject::RightReadSv))
            throw SecurityException("user cannot read sv");
        if (notify)
            owner->onSvEvent(getId(), this);
        return m_value;
    }

    OxaValue getOxaValue(const GlobalAddress& requester, bool notify) override
    {
        return OxaValue(getValue(requester, notify));
    }

    // Own type as is, units and percent through the law, anything else as text.
    void setOxaValue(const OxaValue& value, const GlobalAddress& requester, bool notify) override
    {
        try {
            const OxaType type = value.getType();
            if (type == getType())
                setValue(value.template getValue<T>(), requester, notify);
            else if (type == OxaType::Units)
                setValueUnits(value.template getValue<OxaUnits>().getValue(), requester, notify);
            else if (type == OxaType::Percent)
                setValuePercent(value.template getValue<OxaPercent>().getValue() / 100.0, requester, notify);
            else
                setValueString(value.toString(), requester, notify);
        } catch (const OxaValueTypeException&) {
            throw BadSVTypeException(getId());
        }
    }

    void previewOxaValue(OxaValue& value, const GlobalAddress& requester) override
    {
        if (value.getType() != getType())
            throw BadSVTypeException(getId());
        previewValue(value.template getValue<T>(), requester);
    }

    // Units, position and text.
    void setValueUnits(double units, const GlobalAddress& requester, bool notify) override
    {
        setValue(getControlLaw()->fromDisplay(units), requester, notify);
    }

    void bumpValueUnits(double delta, const GlobalAddress& requester, bool notify) override
    {
        const double units = getValueUnits(requester, notify) + delta;
        setValue(getControlLaw()->fromDisplay(units), requester, notify);
    }

    double getValueUnits(const GlobalAddress& requester, bool notify) override
    {
        ControlLaw<T>* law = getControlLaw();
        return law->toDisplay(getValue(requester, notify));
    }

    // A fraction of the range; types without a range keep their value.
    void setValuePercent(double fraction, const GlobalAddress& requester, bool notify) override
    {
        setValue(getControlLaw()->fromPosition(fraction, getMin(), getMax(), m_value), requester, notify);
    }

    void bumpValuePercent(double delta, const GlobalAddress& requester, bool notify) override
    {
        const double fraction = getValuePercent(requester, notify) + delta;
        setValue(getControlLaw()->fromPosition(fraction, getMin(), getMax(), m_value), requester, notify);
    }

    double getValuePercent(const GlobalAddress& requester, bool notify) override
    {
        ControlLaw<T>* law = getControlLaw();
        const T max = getMax();
        const T min = getMin();
        return law->toPosition(getValue(requester, notify), min, max);
    }

    // An enum text selects its index; other text goes through the law. Text
    // that the law cannot read is refused and the value stays.
    void setValueString(const OxaString& text, const GlobalAddress& requester, bool notify) override
    {
        std::size_t index = 0;
        if (findEnumIndex(text, index)) {
            setValueUnits(static_cast<double>(index), requester, notify);
            return;
        }
        T value{};
        if (!getControlLaw()->parseString(text, value))
            throw unreadableText(text);
        setValue(value, requester, notify);
    }

    void bumpValueString(const OxaString& text, const GlobalAddress& requester, bool notify) override
    {
        const double units = getValueUnits(requester, notify);
        ControlLaw<T>* law = getControlLaw();
        T delta{};
        if (!law->parseString(text, delta))
            throw unreadableText(text);
        setValueUnits(units + law->toDisplay(delta), requester, notify);
    }

    // An enum text by display value, else the law's text.
    OxaString getValueString(const GlobalAddress& requester, const ControlLawStringFormat& format, bool notify) override
    {
        ControlLaw<T>* law = getControlLaw();
        const T value = getValue(requester, notify);
        const EnumList& list = getEnumList();
        if (!list.empty() && isScalarType(value)) {
            std::size_t index = 0;
            if (enumIndex(law->toDisplay(value), list.size(), index))
                return list[index];
        }
        return law->toString(value, getMin(), getMax(), useMinOut(), useMaxOut(), format);
    }

    void stepValue(int steps, const GlobalAddress& requester, bool notify) override
    {
        T value = m_value;
        getControlLaw()->bump(steps, getMin(), getMax(), useMinOut(), useMaxOut(), value);
        setValue(value, requester, notify);
    }

    bool isAtMinOut() override
    {
        ControlLaw<T>* law = getControlLaw();
        if (!law->hasMinOutValue())
            return false;
        return getValue(InternalAddress(), true) == law->minOutValue();
    }

    bool isAtMaxOut() override
    {
        ControlLaw<T>* law = getControlLaw();
        if (!law->hasMaxOutValue())
            return false;
        return getValue(InternalAddress(), true) == law->maxOutValue();
    }

    // Conversions of values other than the stored one; a value of another
    // type gives 0 or the empty text.
    double toPercent(const OxaValue& value) override
    {
        ControlLaw<T>* law = getControlLaw();
        if (static_cast<int>(value.getType()) != law->getType())
            return 0.0;
        const T max = getMax();
        const T min = getMin();
        return law->toPosition(value.template getValue<T>(), min, max);
    }

    OxaString toString(const OxaValue& value, const ControlLawStringFormat& format) override
    {
        ControlLaw<T>* law = getControlLaw();
        if (static_cast<int>(value.getType()) != law->getType())
            return OxaString();
        const EnumList& list = getEnumList();
        if (!list.empty() && isScalarType(m_value)) {
            // By the native value, unlike getValueString.
            std::size_t index = 0;
            if (enumIndex(value.toDouble(), list.size(), index))
                return list[index];
        }
        return law->valueToString(value, getMin(), getMax(), useMinOut(), useMaxOut(), format);
    }

    double toUnits(const OxaValue& value) override
    {
        ControlLaw<T>* law = getControlLaw();
        if (static_cast<int>(value.getType()) != law->getType())
            return 0.0;
        return law->valueToDisplay(value);
    }

    OxaValue percentToOxaValue(double fraction) override
    {
        ControlLaw<T>* law = getControlLaw();
        const T def = getDefault();
        const T max = getMax();
        const T min = getMin();
        return OxaValue(law->fromPosition(fraction, min, max, def));
    }

    OxaValue unitsToOxaValue(double units) override { return OxaValue(getControlLaw()->fromDisplay(units)); }

    OxaValue stringToOxaValue(const OxaString& text) override
    {
        std::size_t index = 0;
        if (findEnumIndex(text, index))
            return unitsToOxaValue(static_cast<double>(index));
        return OxaValue(getControlLaw()->fromString(text));
    }

    // Enum texts: the override's, else the definition's (or its law's).
    const EnumList& getEnumList() override { return m_override ? m_override->enumList() : m_definition->getEnumList(); }

    // Keeps an own list only when it differs from the definition's or an
    // override exists already. Nothing is notified.
    void setEnumList(const EnumList& list) override
    {
        if (m_override || !(list == m_definition->getEnumList())) {
            const EnumList copy = list; // list may be the override's own
            getOrCreateOverride().getEnumList() = copy;
        }
    }

    // Limits and default.
    virtual T getMin() { return m_override ? m_override->m_min : m_definition->getMin(); }
    virtual T getMax() { return m_override ? m_override->m_max : m_definition->getMax(); }
    virtual T getDefault() { return m_override ? m_override->m_default : m_definition->getDefault(); }

    virtual void setMin(const T& value)
    {
        getOrCreateOverride().m_min = value;
        reapplyLimits(InternalAddress());
    }

    virtual void setMax(const T& value)
    {
        getOrCreateOverride().m_max = value;
        reapplyLimits(InternalAddress());
    }

    // The value is not touched.
    virtual void setDefault(const T& value) { getOrCreateOverride().m_default = value; }

    virtual T getLowestValue()
    {
        ControlLaw<T>* law = getControlLaw();
        return law->hasMinOutValue() ? law->minOutValue() : getMin();
    }

    virtual T getHighestValue()
    {
        ControlLaw<T>* law = getControlLaw();
        return law->hasMaxOutValue() ? law->maxOutValue() : getMax();
    }

    // Puts the stored value through the limits again; a change is set with
    // notification through the full set path.
    void reapplyLimits(const GlobalAddress& requester) override
    {
        T value = m_value;
        if (clampValue(value))
            setValue(value, requester, true);
    }

    // The law's limit, then its validators, both always; true when either
    // changed the value.
    bool clampValue(T& value)
    {
        ControlLaw<T>* law = getControlLaw();
        const bool minOut = useMinOut();
        const bool maxOut = useMaxOut();
        const bool limited = law->limit(getMin(), getMax(), minOut, maxOut, value);
        const bool validated = law->validate(getMin(), getMax(), minOut, maxOut, value);
        return limited || validated;
    }

    bool hasOverride() const { return m_override != nullptr; }

    SVOverride<T>& getOrCreateOverride()
    {
        if (!m_override)
            m_override = std::make_unique<SVOverride<T>>(*m_definition);
        return *m_override;
    }

    // Script variables of the definition.
    OxaValue getVariable(const OxaString& name, const OxaValue& defaultValue) override
    {
        return m_definition->findVariable(name, defaultValue);
    }
    VariableMap getVariables() override { return m_definition->getVariables(); }

    // SV attributes by code.
    OxaValue getAttribute(UWord code) override
    {
        switch (code) {
        case AttributeInstanceName:
            return OxaValue(getName());
        case AttributeMin:
            return OxaValue(getMin());
        case AttributeMax:
            return OxaValue(getMax());
        case AttributeFlags:
            return OxaValue(static_cast<ULong>(getFlags()));
        case AttributeDefault:
            return OxaValue(getDefault());
        case AttributeInstanceFlags:
            return OxaValue(static_cast<UWord>(getInstanceFlags()));
        case 4:
        case 7:
        case 8:
        case 9:
            return OxaValue(static_cast<ULong>(0));
        default:
            throw BadAttributeException(code);
        }
    }

    // A value of the wrong type is ignored. Every accepted change needs the
    // requester's write right and is announced to the owner.
    void setAttribute(UWord code, const OxaValue& value, const GlobalAddress& requester) override
    {
        if (code == 0 || code > AttributeInstanceFlags)
            throw BadAttributeException(code);
        if (code == 4 || code == AttributeFlags || (code >= 7 && code <= 9))
            return;
        requireRight(requester, OxaObject::RightWriteSv, "user cannot set sv");
        const OxaType type = value.getType();
        switch (code) {
        case AttributeInstanceName:
            if (type != OxaType::String)
                return;
            setName(value.template getValue<OxaString>());
            break;
        case AttributeMin:
            if (type != getType())
                return;
            setMin(value.template getValue<T>());
            break;
        case AttributeMax:
            if (type != getType())
                return;
            setMax(value.template getValue<T>());
            break;
        case AttributeDefault:
            if (type != getType())
                return;
            setDefault(value.template getValue<T>());
            break;
        default: // instance flags, stored as given
            if (type != OxaType::UWord)
                return;
            storeInstanceFlags(value.template getValue<UWord>());
            break;
        }
        getOwner()->onSvAttributeChange(this, code, requester);
    }

    // Records: base part, value, override flag and override.
    void write(OxaStream& stream) override
    {
        SVBase::write(stream);
        stream << m_value;
        if (m_override) {
            stream.writeUByte(1);
            m_override->write(stream);
        } else {
            stream.writeUByte(0);
        }
    }

    // Stored without rights, gate or notification, but never outside the
    // limits the record leaves the SV with.
    void read(OxaStream& stream) override
    {
        SVBase::read(stream);
        stream >> m_value;
        try {
            if (stream.getProperty(0) >= 10 && stream.readUByte() != 0)
                getOrCreateOverride().read(stream);
        } catch (...) {
            clampValue(m_value);
            throw;
        }
        clampValue(m_value);
    }

    // The value as a tagged value, read like any notified read.
    void writeValue(OxaStream& stream) override
    {
        const T value = getValue(InternalAddress(), true);
        stream << getType();
        stream << value;
    }

    void readValue(OxaStream& stream, const GlobalAddress& requester) override
    {
        OxaValue value;
        value.read(stream);
        setValue(value.template getValue<T>(), requester, true);
    }

    // The object, an instance name and an override; not the alias or the
    // contents of text and block values.
    ULong getMemorySize() override
    {
        ULong size = static_cast<ULong>(sizeof(*this));
        if (hasInstanceName())
            size += static_cast<ULong>(SVBase::getName().size() + 1);
        if (m_override)
            size += static_cast<ULong>(sizeof(SVOverride<T>));
        return size;
    }

private:
    void requireRight(const GlobalAddress& requester, ULong mask, const char* text)
    {
        if (!getOwner()->hasSvAccessRights(requester, getId(), mask))
            throw SecurityException(text);
    }

    // Exact match, first entry wins; only for types with a range.
    bool findEnumIndex(const OxaString& text, std::size_t& index)
    {
        if (!isScalarType(m_value))
            return false;
        const EnumList& list = getEnumList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == text) {
                index = i;
                return true;
            }
        }
        return false;
    }

    // Truncated toward zero; NaN, infinities and numbers past the list
    // select no entry.
    static bool enumIndex(double number, std::size_t count, std::size_t& index)
    {
        if (!std::isfinite(number))
            return false;
        const double whole = std::trunc(number);
        if (whole < 0.0 || whole >= static_cast<double>(count))
            return false;
        index = static_cast<std::size_t>(whole);
        return true;
    }

    KstException unreadableText(const OxaString& text) const
    {
        return KstException("Invalid value text. SV id = " + std::to_string(getId()) + ", text = " + text);
    }

    T m_value;
    ISVDefinition<T>* m_definition;
    std::unique_ptr<SVOverride<T>> m_override;
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(SV)

} // namespace Kst

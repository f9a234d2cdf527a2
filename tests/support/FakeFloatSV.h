/*
 * Provides a float SV whose set and get paths call the owning object's hooks, so tests can watch
 * the owner check rights, validate changes and receive events. Writes as an OxaValue and as a
 * float meet in setValue(), and reads go through getOxaValue(). Both need an owner, while value()
 * reads the stored number directly. The remaining overrides are stubs that do nothing or return
 * fixed or stored values.
 */
#pragma once

#include "base/Exceptions.h"
#include "objects/OxaObject.h"
#include "statevars/SVBase.h"
#include "values/FastOxaValue.h"
#include "values/OxaValue.h"

#include <cmath>
#include <map>
#include <vector>

namespace KstTest {

// A float state variable with a plain set path (rights, enabled gate,
// validation, store, notification) and no control law, standing in for the
// typed state variable in tests of the object core.
class FakeFloatSV : public Kst::SVBase
{
public:
    // A null owner is accepted here and shows up only when getOwner() is called.
    FakeFloatSV(Kst::OxaObject* owner, Kst::UWord svId, Kst::ULong classFlags = Kst::SVBase::FlagInPreset,
                Kst::UWord instanceFlags = 7)
        : Kst::SVBase(svId, instanceFlags)
        , m_owner(owner)
        , m_classFlags(classFlags)
    {
    }

    // Stays 0 even after setControlLaw() has supplied a law.
    Kst::UWord getControlLawId() override { return 0; }
    Kst::ControlLawBase* getControlLawBase() override { return m_law; }
    void setControlLaw(Kst::ControlLawBase* law) { m_law = law; }
    // Throws instead of returning null, so setting, getting and getFlags() can use the result
    // without a check.
    Kst::OxaObject* getOwner() override
    {
        if (!m_owner)
            throw Kst::OwnerNotSetException();
        return m_owner;
    }
    Kst::OxaType getType() override { return Kst::OxaType::Float32; }
    Kst::ULong getFlags() override
    {
        // The owner's filter works on a local copy, so m_classFlags keeps its value from one call
        // to the next.
        Kst::ULong flags = m_classFlags;
        getOwner()->onFilterEvent(this, flags);
        return flags;
    }

    void setOxaValue(const Kst::OxaValue& value, const Kst::GlobalAddress& requester, bool notify) override
    {
        setValue(value.getValue<float>(), requester, notify);
    }

    // The order matters: rights are checked first, so a user without them gets the exception even
    // when the SV is disabled. Only then come the enabled gate, validation, storing and
    // notification.
    void setValue(float value, const Kst::GlobalAddress& requester, bool notify)
    {
        Kst::OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), Kst::OxaObject::RightWriteSv))
            throw Kst::SecurityException("user cannot set sv");
        // On an active owner a disabled SV ignores the write silently, with no exception and no
        // event. An inactive owner still lets the value be stored.
        if (owner->isActive() && !isEnabled())
            return;
        Kst::FastOxaValue<float> proposal(value);
        // Validation is skipped for sensors, for inactive owners and for writes without notify;
        // these store the value as given.
        if (notify && owner->isActive() && !isSensor())
            owner->validateSvChange(this, proposal, requester);
        // Read back from the proposal and not from the argument, so that a value adjusted during
        // validation is the one stored.
        const float stored = proposal.getValue<float>();
        // NaN compares unequal to everything, so storing NaN over NaN counts as a change, while
        // 1.0 over 1.0 does not.
        const bool changed = stored != m_value || std::isnan(stored) || std::isnan(m_value);
        m_value = stored;
        // The owner is told even when the value stayed the same; the flag lets it tell the two
        // cases apart.
        if (notify)
            owner->onSvChange(this, changed, requester);
    }

    void previewOxaValue(Kst::OxaValue&, const Kst::GlobalAddress&) override {}

    Kst::OxaValue getOxaValue(const Kst::GlobalAddress& requester, bool notify) override
    {
        Kst::OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), Kst::OxaObject::RightReadSv))
            throw Kst::SecurityException("user cannot read sv");
        // The event comes before m_value is read, so a handler that updates the SV affects the
        // value returned by this very call.
        if (notify)
            owner->onSvEvent(getId(), this);
        return Kst::OxaValue(m_value);
    }

    // Only counts the calls, so a test can see that the owner asked for it; the stored value is
    // not clamped.
    void reapplyLimits(const Kst::GlobalAddress&) override { ++reapplyCount; }

    // The rest of the interface is not used by the object core's tests.
    Kst::ISVDefinitionBase* getDefinition() override { return nullptr; }
    void setValueUnits(double, const Kst::GlobalAddress&, bool) override {}
    void bumpValueUnits(double, const Kst::GlobalAddress&, bool) override {}
    // Returns the stored value without the rights check and the event of getOxaValue().
    double getValueUnits(const Kst::GlobalAddress&, bool) override { return m_value; }
    void setValuePercent(double, const Kst::GlobalAddress&, bool) override {}
    void bumpValuePercent(double, const Kst::GlobalAddress&, bool) override {}
    double getValuePercent(const Kst::GlobalAddress&, bool) override { return 0.0; }
    void stepValue(int, const Kst::GlobalAddress&, bool) override {}
    // No variables are kept, so whatever the name, the caller gets its own default back.
    Kst::OxaValue getVariable(const Kst::OxaString&, const Kst::OxaValue& defaultValue) override
    {
        return defaultValue;
    }
    std::map<Kst::OxaString, Kst::OxaValue> getVariables() override { return {}; }
    void writeValue(Kst::OxaStream&) override {}
    void readValue(Kst::OxaStream&, const Kst::GlobalAddress&) override {}
    Kst::OxaValue getAttribute(Kst::UWord) override { return Kst::OxaValue(); }
    void setAttribute(Kst::UWord, const Kst::OxaValue&, const Kst::GlobalAddress&) override {}
    void setValueString(const Kst::OxaString&, const Kst::GlobalAddress&, bool) override {}
    void bumpValueString(const Kst::OxaString&, const Kst::GlobalAddress&, bool) override {}
    Kst::OxaString getValueString(const Kst::GlobalAddress&, const Kst::ControlLawStringFormat&, bool) override
    {
        return Kst::OxaString();
    }
    bool isAtMinOut() override { return false; }
    bool isAtMaxOut() override { return false; }
    // Returns a reference to the member, so a later setEnumList() changes what an earlier caller
    // sees.
    const std::vector<Kst::OxaString>& getEnumList() override { return m_enumTexts; }
    void setEnumList(const std::vector<Kst::OxaString>& texts) override { m_enumTexts = texts; }
    double toPercent(const Kst::OxaValue&) override { return 0.0; }
    Kst::OxaString toString(const Kst::OxaValue&, const Kst::ControlLawStringFormat&) override
    {
        return Kst::OxaString();
    }
    double toUnits(const Kst::OxaValue&) override { return 0.0; }
    // This and the next two conversions ignore their argument and return the stored value.
    Kst::OxaValue percentToOxaValue(double) override { return Kst::OxaValue(m_value); }
    Kst::OxaValue unitsToOxaValue(double) override { return Kst::OxaValue(m_value); }
    Kst::OxaValue stringToOxaValue(const Kst::OxaString&) override { return Kst::OxaValue(m_value); }
    // Covers the object itself, not the memory the enum texts take on the heap.
    Kst::ULong getMemorySize() override { return sizeof(*this); }

    float value() const { return m_value; }
    void setClassFlags(Kst::ULong flags) { m_classFlags = flags; }

    // Public so that tests can read and reset it directly.
    int reapplyCount = 0;

private:
    // Not owned; the destructor leaves it alone, and it may be null.
    Kst::OxaObject* m_owner;
    std::vector<Kst::OxaString> m_enumTexts;
    Kst::ControlLawBase* m_law = nullptr;
    Kst::ULong m_classFlags;
    float m_value = 0.0f;
};

} // namespace KstTest

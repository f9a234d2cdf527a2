#pragma once

#include "objects/OwnerNotSetException.h"
#include "objects/OxaObject.h"
#include "objects/SecurityException.h"
#include "statevars/SVBase.h"
#include "values/FastOxaValue.h"
#include "values/OxaValue.h"

#include <cmath>

namespace KstTest {

// A float state variable with a plain set path (rights, enabled gate,
// validation, store, notification) and no control law, standing in for the
// typed state variable in tests of the object core.
class FakeFloatSV : public Kst::SVBase
{
public:
    FakeFloatSV(Kst::OxaObject* owner, Kst::UWord svId, Kst::ULong classFlags = 0x10000,
                Kst::UWord instanceFlags = 7)
        : Kst::SVBase(svId, instanceFlags)
        , m_owner(owner)
        , m_classFlags(classFlags)
    {
    }

    Kst::UWord getControlLawId() override { return 0; }
    Kst::ControlLawBase* getControlLawBase() override { return m_law; }
    void setControlLaw(Kst::ControlLawBase* law) { m_law = law; }
    Kst::OxaObject* getOwner() override
    {
        if (!m_owner)
            throw Kst::OwnerNotSetException();
        return m_owner;
    }
    Kst::OxaType getType() override { return Kst::OxaType::Float32; }
    Kst::ULong getFlags() override
    {
        Kst::ULong flags = m_classFlags;
        getOwner()->onFilterEvent(this, flags);
        return flags;
    }

    void setOxaValue(const Kst::OxaValue& value, const Kst::GlobalAddress& requester, bool notify) override
    {
        setValue(value.getValue<float>(), requester, notify);
    }

    void setValue(float value, const Kst::GlobalAddress& requester, bool notify)
    {
        Kst::OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), Kst::OxaObject::RightWriteSv))
            throw Kst::SecurityException("user cannot set sv");
        if (owner->isActive() && !isEnabled())
            return;
        Kst::FastOxaValue<float> proposal(value);
        if (notify && owner->isActive() && !isSensor())
            owner->validateSvChange(this, proposal, requester);
        const float stored = proposal.getValue<float>();
        const bool changed = stored != m_value || std::isnan(stored) || std::isnan(m_value);
        m_value = stored;
        if (notify)
            owner->onSvChange(this, changed, requester);
    }

    void previewOxaValue(Kst::OxaValue&, const Kst::GlobalAddress&) override {}

    Kst::OxaValue getOxaValue(const Kst::GlobalAddress& requester, bool notify) override
    {
        Kst::OxaObject* owner = getOwner();
        if (!owner->hasSvAccessRights(requester, getId(), Kst::OxaObject::RightReadSv))
            throw Kst::SecurityException("user cannot read sv");
        if (notify)
            owner->onSvEvent(getId(), this);
        return Kst::OxaValue(m_value);
    }

    void reapplyLimits(const Kst::GlobalAddress&) override { ++reapplyCount; }

    float value() const { return m_value; }
    void setClassFlags(Kst::ULong flags) { m_classFlags = flags; }

    int reapplyCount = 0;

private:
    Kst::OxaObject* m_owner;
    Kst::ControlLawBase* m_law = nullptr;
    Kst::ULong m_classFlags;
    float m_value = 0.0f;
};

} // namespace KstTest

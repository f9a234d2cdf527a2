#pragma once

#include "abstractions/DAParameterListener.h"
#include "definitions/ScriptVariableContext.h"
#include "objects/SVBindingInfo.h"

namespace Kst {

class DAParameterBase;
class DeviceAbstraction;
class OxaObject;
class SVBase;

// Carries SV changes to a DA parameter element or, for a sensor parameter,
// parameter changes into the SV; optionally through a script in which "sv"
// is the value on its way.
class SVBinding : public ScriptVariableContext, public DAParameterListener
{
public:
    // BadDAParameterException when the DA lacks the parameter.
    SVBinding(OxaObject* owner, SVBase* sv, DeviceAbstraction* da, const SVBindingInfo& info);
    SVBinding(const SVBinding&) = delete;
    SVBinding& operator=(const SVBinding&) = delete;
    ~SVBinding() override;

    OxaValue getVariable(const OxaString& name) override;
    bool hasVariable(const OxaString& name) override;
    ScriptVariableContext* getParentContext() override;

    virtual void svChanged(SVBase* sv, bool changed);
    virtual void updateSvFromParameter(DAParameterBase* parameter);
    void parameterChanged(DAParameterBase* parameter, const DAParameterIndex& index, bool changed) override;
    virtual void readSensor();

    const SVBindingInfo& getInfo() const { return m_info; }
    bool isSensor() const { return m_sensor; }

private:
    OxaObject* m_owner;
    SVBase* m_sv;
    DeviceAbstraction* m_da;
    DAParameterBase* m_parameter;
    SVBindingInfo m_info;
    bool m_hasScript;
    bool m_sensor;
    double m_lastParameterValue = 0.0;
};

} // namespace Kst

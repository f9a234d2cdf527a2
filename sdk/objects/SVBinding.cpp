/*
 * Moves values between one SV and one parameter element, in a direction fixed at construction by
 * whether the parameter is a sensor. For an ordinary parameter svChanged writes to the device
 * abstraction; for a sensor parameterChanged leads to updateSvFromParameter, which sets the SV.
 * Each path returns early when the direction is not its own. Raw copies bypass both the unit
 * conversion and the script.
 */
#include "objects/SVBinding.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"
#include "scripting/ScriptManager.h"
#include "statevars/SVBase.h"
#include "values/FastOxaValue.h"

namespace Kst {

// The initializers run in the order the members are declared, so m_parameter has to stay declared
// before m_sensor, which reads it.
SVBinding::SVBinding(OxaObject* owner, SVBase* sv, DeviceAbstraction* da, const SVBindingInfo& info)
    : m_owner(owner)
    , m_sv(sv)
    , m_da(da)
    , m_parameter(da->findParameter(info.getParameterId()))
    , m_info(info)
    , m_hasScript(!info.getScript().empty())
    , m_sensor(m_parameter->isSensor())
{
    m_parameter->addListener(this);
}

SVBinding::~SVBinding()
{
    // The parameter holds this object as a listener, so it must be told before the binding goes
    // away.
    m_parameter->removeListener(this);
}

OxaValue SVBinding::getVariable(const OxaString&)
{
    // A script on a sensor sees the reading that is on its way in, not the SV's older value.
    if (m_sensor)
        return FastOxaValue<double>(m_lastParameterValue);
    return FastOxaValue<double>(m_sv->getValueUnits(InternalAddress(), true));
}

bool SVBinding::hasVariable(const OxaString& name)
{
    return name == "sv";
}

ScriptVariableContext* SVBinding::getParentContext()
{
    return m_owner;
}

void SVBinding::svChanged(SVBase* sv, bool changed)
{
    if (m_sensor)
        return;
    // An on-change binding ignores a set that left the value as it was; other bindings send it
    // again.
    if (!changed && m_info.isOnChange())
        return;
    if (m_info.isRawCopy()) {
        m_da->setParameterOxaValue(m_info.getParameterId(), sv->getOxaValue(InternalAddress(), true),
                                   m_info.getIndex());
        return;
    }
    double value = sv->getValueUnits(InternalAddress(), true);
    if (m_hasScript)
        value = ScriptManager::getInstance().evaluateNumber(m_info.getScript(), this, value);
    m_da->setParameterDouble(m_info.getParameterId(), value, m_info.getIndex());
}

void SVBinding::updateSvFromParameter(DAParameterBase* parameter)
{
    if (!m_sensor)
        return;
    if (m_info.isRawCopy()) {
        m_sv->setOxaValue(parameter->getOxaValue(m_info.getIndex()), InternalAddress(), true);
        return;
    }
    // The reading is stored before the script runs because getVariable hands out this member as
    // "sv". The script result then replaces it.
    m_lastParameterValue = parameter->getValueAsDouble(m_info.getIndex());
    if (m_hasScript)
        m_lastParameterValue =
            ScriptManager::getInstance().evaluateNumber(m_info.getScript(), this, m_lastParameterValue);
    m_sv->setValueUnits(m_lastParameterValue, InternalAddress(), true);
}

void SVBinding::parameterChanged(DAParameterBase* parameter, const DAParameterIndex&, bool)
{
    // Whatever element changed, the binding reads its own.
    updateSvFromParameter(parameter);
}

void SVBinding::readSensor()
{
    if (m_sensor)
        m_da->requestSensorRead(m_parameter, m_info.getIndex());
}

} // namespace Kst

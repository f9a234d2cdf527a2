/*
 * Sets up a type with two text parameters, both starting one element wide and tied to the channels
 * property for their width. i_sinks is the input port, while p_from carries no flags and so is an
 * ordinary parameter.
 */
#include "abstractions/DA_SystemSinksInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"

#include <memory>

namespace Kst {

DA_SystemSinksInterface::DA_SystemSinksInterface()
    : DeviceAbstractionInterface(65001, "SystemSinks")
{
    PropertyMap properties;
    properties["channels"] = OxaValue(static_cast<ULong>(1));
    setDefaultProperties(properties);
    addParameterDefinition(std::make_unique<DAParameterDefinition<OxaString>>(
        0xFDE90001, "i_sinks", DAParameterBase::InPort, "", "", "", 1, 1, "channels", ""));
    addParameterDefinition(
        std::make_unique<DAParameterDefinition<OxaString>>(0xFDE90002, "p_from", 0, "", "", "", 1, 1, "channels", ""));
}

DA_SystemSinksInterface::~DA_SystemSinksInterface() = default;

} // namespace Kst

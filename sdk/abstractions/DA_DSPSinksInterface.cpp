/*
 * Sets up a type with two text parameters whose width follows the channels property, 1 by default.
 * Only o_sinks is flagged as a port.
 */
#include "abstractions/DA_DSPSinksInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"

#include <memory>

namespace Kst {

DA_DSPSinksInterface::DA_DSPSinksInterface()
    : DeviceAbstractionInterface(65003, "DSPSinks")
{
    PropertyMap properties;
    properties["channels"] = OxaValue(static_cast<ULong>(1));
    setDefaultProperties(properties);
    // The 1, 1 are starting dimensions; with channels at 4, applyDimensionProperties makes such a
    // parameter 4 wide.
    addParameterDefinition(std::make_unique<DAParameterDefinition<OxaString>>(
        0xFDEB0001, "o_sinks", DAParameterBase::OutPort, "", "", "", 1, 1, "channels", ""));
    addParameterDefinition(
        std::make_unique<DAParameterDefinition<OxaString>>(0xFDEB0002, "p_from", 0, "", "", "", 1, 1, "channels", ""));
}

DA_DSPSinksInterface::~DA_DSPSinksInterface() = default;

} // namespace Kst

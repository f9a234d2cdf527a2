/*
 * Sets up a type with a single text parameter, flagged as an output port. Its width starts at 1
 * and is tied to the channels property, which also defaults to 1.
 */
#include "abstractions/DA_SystemSourcesInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"

#include <memory>

namespace Kst {

DA_SystemSourcesInterface::DA_SystemSourcesInterface()
    : DeviceAbstractionInterface(65000, "SystemSources")
{
    PropertyMap properties;
    properties["channels"] = OxaValue(static_cast<ULong>(1));
    setDefaultProperties(properties);
    addParameterDefinition(std::make_unique<DAParameterDefinition<OxaString>>(
        0xFDE80001, "o_sources", DAParameterBase::OutPort, "", "", "", 1, 1, "channels", ""));
}

DA_SystemSourcesInterface::~DA_SystemSourcesInterface() = default;

} // namespace Kst

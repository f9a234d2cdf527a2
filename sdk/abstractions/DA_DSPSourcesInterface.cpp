/*
 * Sets up a type with a single text parameter, flagged as an input port. Its width starts at 1 and
 * is tied to the channels property, which also defaults to 1.
 */
#include "abstractions/DA_DSPSourcesInterface.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"

#include <memory>

namespace Kst {

DA_DSPSourcesInterface::DA_DSPSourcesInterface()
    : DeviceAbstractionInterface(65002, "DSPSources")
{
    PropertyMap properties;
    properties["channels"] = OxaValue(static_cast<ULong>(1));
    setDefaultProperties(properties);
    addParameterDefinition(std::make_unique<DAParameterDefinition<OxaString>>(
        0xFDEA0001, "i_sources", DAParameterBase::InPort, "", "", "", 1, 1, "channels", ""));
}

DA_DSPSourcesInterface::~DA_DSPSourcesInterface() = default;

} // namespace Kst

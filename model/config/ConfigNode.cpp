/*
 * Reaches the node through the configuration object's device and turns a null device into an
 * exception.
 */
#include "config/ConfigNode.h"

#include "base/Exceptions.h"
#include "objects/Device.h"
#include "objects/OxaObject.h"

Kst::Node& configNode(Kst::OxaObject& config)
{
    Kst::Device* device = config.getDevice();
    if (!device)
        throw Kst::KstException("the configuration object is not in a device");
    return device->getNode();
}

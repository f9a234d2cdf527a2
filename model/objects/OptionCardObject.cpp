/*
 * Finds the settings object through the node's own VD and asks it to refresh the clock when its
 * reference equals CardClockReference. Nothing is cached, so each call sees the current objects
 * and value.
 */
#include "objects/OptionCardObject.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "objects/Device.h"
#include "objects/MoravexSettings.h"
#include "objects/Node.h"
#include "objects/VD.h"

void OptionCardObject::refreshClockIfCardIsSource()
{
    Kst::OxaObject& found = findChildObject(*getDevice()->getNode().getNodeVD(), "Settings");
    auto* settings = dynamic_cast<MoravexSettings*>(&found);
    // A child named "Settings" of another class counts as an error, not as a card that is not the
    // source.
    if (!settings)
        throw Kst::BadObjectException(found.getName());
    const Kst::InternalAddress internal;
    const Kst::UWord id = settings->getSvId(Kst::OxaString("SampleRateReference"), internal, true);
    if (settings->getSvValue<Kst::ULong>(id, internal) == CardClockReference)
        settings->refreshClockReference();
}

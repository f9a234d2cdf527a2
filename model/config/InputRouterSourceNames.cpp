/*
 * Builds a flat JSON array in source order: seven names from the InputRouter template, then the
 * option card's eight. The hardware version chooses where those eight come from: 1 reads the Dante
 * card, 2 the WexX card and 0 the template again. A name the template lacks becomes an empty
 * string, so positions stay aligned, while any other version or a failed card lookup leaves the
 * first seven alone.
 */
#include "config/InputRouterSourceNames.h"

#include "addresses/InternalAddress.h"
#include "common/ObjectSvTexts.h"
#include "config/ConfigAccess.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetChain.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

#include <cmath>
#include <string>

namespace {

const int BuiltInSources = 7;
const int CardChannels = 8;

std::string svText(Kst::OxaObject& object, Kst::UWord id)
{
    const Kst::InternalAddress internal;
    return svSettingText(*object.getSv(id, internal), internal);
}

// Channels count from 1 in steps of ten: channel 1 is SV 100, channel 8 is SV 170. The channel's
// name is in the SV one above.
Kst::UWord channelSv(int channel)
{
    return static_cast<Kst::UWord>(100 + 10 * (channel - 1));
}

// Sources count from 0 here and from 1 in the template, so source 0 reads "Source1Name".
std::string templateName(const Json::Value& attributes, int source)
{
    const Json::Value& name = attributes["Source" + std::to_string(source + 1) + "Name"];
    return name.isString() ? name.asString() : std::string();
}

} // namespace

std::vector<std::string> InputRouterSourceNames::cardChannelNames(Kst::OxaObject& card, bool wexlink)
{
    std::vector<std::string> names;
    for (int channel = 1; channel <= CardChannels; ++channel) {
        const std::string name = svText(card, static_cast<Kst::UWord>(channelSv(channel) + 1));
        names.push_back(wexlink ? svText(card, channelSv(channel)) + ":" + name : name);
    }
    return names;
}

void InputRouterSourceNames::getInputRouterSourceNames(ConfigAccess& config, Json::Value& result)
{
    result = Json::Value(Json::arrayValue);
    Json::Value ignored;
    Json::Value attributes;
    if (config.chain.loadTemplates(ignored)) {
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        // The session lock covers the copying of the attributes; the copy is then used without it.
        const auto session = builder.lockSession();
        attributes = builder.templates()["InputRouter"]["Attributes"];
    }
    // JsonCpp refuses a lookup by name on a value that is neither null nor an object, so anything
    // else is replaced by an empty object.
    if (!attributes.isObject())
        attributes = Json::Value(Json::objectValue);
    for (int source = 0; source < BuiltInSources; ++source)
        result.append(templateName(attributes, source));

    const Kst::InternalAddress internal;
    Kst::VD& node = *config.node().getNodeVD();
    // The SV gives a floating-point value; rounding makes the comparisons with 0, 1 and 2 exact.
    const long version = std::lround(
        node.getSv(node.getSvId("HardwareVersion", internal, true), internal)->getValueUnits(internal, false));
    try {
        if (version == 1 || version == 2) {
            const char* card = version == 1 ? "Dante" : "WexX";
            for (const std::string& name :
                 cardChannelNames(*node.getObjectByName(Kst::OxaString(card), internal, true), version == 2))
                result.append(name);
        } else if (version == 0) {
            for (int source = BuiltInSources; source < BuiltInSources + CardChannels; ++source)
                result.append(templateName(attributes, source));
        }
    } catch (const std::exception&) {
        // A card the node lacks names nothing.
        result.resize(BuiltInSources);
    }
}

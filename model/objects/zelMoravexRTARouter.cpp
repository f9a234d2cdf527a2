/*
 * Maps a route number to the mixer inputs that feed output 0 and labels the routes for the user.
 * The number is the index into a constant table, and the same number indexes the enum texts of
 * RouteSelect, so table order and text order must agree. init applies the current route first and
 * then renames the entries of the processor inputs; later changes only apply routes.
 */
#include "objects/zelMoravexRTARouter.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/MixerGains.h"
#include "common/SignalChainConfig.h"
#include "statevars/SVBase.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Route
{
    std::vector<Kst::ULong> inputs;
    double gain;
};

// By RouteSelect: RTA Mic, A, B, C and their sums, 1, 2, 3 and their sums,
// the seven inputs, the signal generator.
const std::vector<Route>& routes()
{
    // The row order is the meaning of RouteSelect: inserting a row would shift the routes after it
    // and the fixed offset 12 in updateInputNames.
    static const std::vector<Route> table = [] {
        std::vector<Route> rows = {
            {{14}, 0},
            {{0}, 0},
            {{1}, 0},
            {{2}, 0},
            {{0, 1}, MixerGains::TwoSources},
            {{1, 2}, MixerGains::TwoSources},
            {{0, 1, 2}, MixerGains::ThreeSources},
            {{3}, 0},
            {{4}, 0},
            {{5}, 0},
            {{3, 4}, MixerGains::TwoSources},
            {{4, 5}, MixerGains::TwoSources},
            {{3, 4, 5}, MixerGains::ThreeSources},
        };
        // The thirteen rows above are routes 0 to 12, so mixer input 6 becomes route 13 and input
        // 12 becomes route 19. The generator on input 13 follows as route 20.
        for (Kst::ULong input = 6; input <= 12; ++input)
            rows.push_back({{input}, 0});
        rows.push_back({{13}, 0});
        return rows;
    }();
    return table;
}

} // namespace

void zelMoravexRTARouter::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    m_mixer = getDAByName("da_Mixer");
    applyRoute(svValue<Kst::UByte>(RouteSelectId));
    updateInputNames();
}

void zelMoravexRTARouter::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!isActive() || !changed || definitionName(*sv) != "RouteSelect")
        return;
    applyRoute(svValue<Kst::UByte>(RouteSelectId));
}

void zelMoravexRTARouter::applyRoute(Kst::UByte route)
{
    for (Kst::ULong input = 0; input < Inputs; ++input)
        MixerGains::mute(*m_mixer, 0, input, true);
    // The table has 21 rows, so 20 is the highest route accepted.
    if (route >= routes().size())
        throw Kst::KstException("zelMoravexRTARouter: RouteSelect value not supported.");
    const Route& chosen = routes()[route];
    for (Kst::ULong input : chosen.inputs)
        MixerGains::open(*m_mixer, 0, input, chosen.gain);
}

void zelMoravexRTARouter::updateInputNames()
{
    Kst::SVBase& routeSelect = svById(RouteSelectId);
    std::vector<Kst::OxaString> texts = routeSelect.getEnumList();
    // Config or its BuilderConfig may not be there yet while the design is
    // built; the names then fall back like those of an unreadable routing.
    Json::Value builderConfig;
    try {
        builderConfig = signalChainConfig().getBuilderConfig();
    } catch (const std::exception&) {
    }
    const MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Input 1 names entry 13 and input 7 entry 19. A shorter list ends the loop early: with 15
    // texts only inputs 1 and 2 are renamed.
    for (int input = 1; input <= 7 && 12u + input < texts.size(); ++input) {
        std::string name = builder.inputSourceName(builderConfig, input);
        if (name.empty())
            name = "InputSlot" + std::to_string(input);
        texts[12 + input] = Kst::OxaString(name);
    }
    // The whole list is written back, with the texts of the other routes as they were read.
    routeSelect.setEnumList(texts);
}

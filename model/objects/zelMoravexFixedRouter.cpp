/*
 * Turns a fixed route name into open mixer inputs on output 0. init reads the attributes and
 * applies the route once; later changes of the generator control apply it again through the same
 * method. That method starts from full mute, so nothing of the previous state has to be
 * remembered. Names are resolved through one constant table, in which several spellings share a
 * mix.
 */
#include "objects/zelMoravexFixedRouter.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "objects/MixerGains.h"
#include "objects/numInputsException.h"
#include "statevars/SVBase.h"

#include <map>
#include <vector>

namespace {

struct Source
{
    Kst::ULong input;
    // NumInputs must be greater, so that the source is not the generator's input.
    Kst::ULong bound;
};

// The one gain applies to each source of the mix; a single source has gain 0.
struct Mix
{
    std::vector<Source> sources;
    double gain;
};

// The table is built on the first call and shared by all routers. Each inner pair is an input,
// counted from 0, and its bound.
const std::map<Kst::OxaString, Mix>& mixes()
{
    static const std::map<Kst::OxaString, Mix> table = [] {
        const Mix a{{{0, 0}}, 0};
        const Mix b{{{1, 2}}, 0};
        const Mix c{{{2, 3}}, 0};
        const Mix ab{{{0, 0}, {1, 2}}, MixerGains::TwoSources};
        const Mix bc{{{1, 2}, {2, 3}}, MixerGains::TwoSources};
        const Mix abc{{{0, 0}, {1, 2}, {2, 3}}, MixerGains::ThreeSources};
        return std::map<Kst::OxaString, Mix>{
            {"A", a},
            {"1", a},
            {"In1", a},
            {"B", b},
            {"2", b},
            {"In2", b},
            {"C", c},
            {"3", c},
            {"In3", c},
            {"A+B", ab},
            {"1+2", ab},
            {"B+C", bc},
            {"2+3", bc},
            {"A+B+C", abc},
            {"1+2+3", abc},
            {"In4", {{{3, 4}}, 0}},
            {"In5", {{{4, 5}}, 0}},
            {"In6", {{{5, 6}}, 0}},
            {"In7", {{{6, 7}}, 0}},
        };
    }();
    return table;
}

} // namespace

void zelMoravexFixedRouter::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    m_mixer = getDAByName("da_Mixer");
    m_numInputs = attribute<Kst::UByte>("NumInputs");
    m_routeMix = attribute<Kst::OxaString>("RouteMix");
    applyRouteMix(svValue<Kst::UByte>(SignalGeneratorControlId));
}

void zelMoravexFixedRouter::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!isActive() || !changed || definitionName(*sv) != "SignalGeneratorControl")
        return;
    applyRouteMix(svValue<Kst::UByte>(SignalGeneratorControlId));
}

void zelMoravexFixedRouter::applyRouteMix(Kst::UByte control)
{
    for (Kst::ULong input = 0; input < m_numInputs; ++input)
        MixerGains::mute(*m_mixer, 0, input, true);
    // 2: everything silent; 1: the generator alone.
    if (control == 2)
        return;
    if (control == 1) {
        MixerGains::mute(*m_mixer, 0, m_numInputs - 1, false);
        return;
    }
    // The name is looked up only when the program is wanted, so an unknown RouteMix raises nothing
    // while the control is 1 or 2.
    const auto found = mixes().find(m_routeMix);
    if (found == mixes().end())
        throw Kst::KstException("zelMoravexFixedRouter: RouteMix Attribute not supported.");
    for (const Source& source : found->second.sources) {
        // In4 is input 3 with bound 4: NumInputs 5 passes, with the generator on input 4, while 4
        // raises. A bound of 0 means no check.
        if (source.bound != 0 && m_numInputs <= source.bound)
            throw numInputsException();
        MixerGains::open(*m_mixer, 0, source.input, found->second.gain);
    }
}

/*
 * Turns changes of the three generator SVs into device parameters and a route in the signal chain
 * configuration. Switching the generator on or off applies the current type and route too, while a
 * change of type or route applies only that part. The SVs are told apart by definition name, not
 * by id.
 */
#include "objects/zelSignalGen.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "common/SignalChainConfig.h"
#include "statevars/SVBase.h"

#include <exception>
#include <iostream>

void zelSignalGen::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!changed)
        return;
    const Kst::OxaString name = definitionName(*sv);
    if (name == "Signal Generator") {
        const bool on = svValue<Kst::UByte>(sv->getId()) != 0;
        // The type matters only to a running generator.
        applyGenerator(on, on ? valueText(svById(svIdOf("Signal Type"))) : Kst::OxaString());
        applyRoute([this] { return svValue<Kst::UByte>(svIdOf("Signal Route")); });
    } else if (name == "Signal Type") {
        // The new type is passed along with the on state, so a change while the generator is off
        // just writes the off state again.
        applyGenerator(svValue<Kst::UByte>(svIdOf("Signal Generator")) != 0, valueText(*sv));
    } else if (name == "Signal Route") {
        const Kst::UByte route = svValue<Kst::UByte>(sv->getId());
        applyRoute([route] { return route; });
    }
}

void zelSignalGen::applyGenerator(bool on, const Kst::OxaString& type)
{
    Kst::DeviceAbstraction& da = *getDAByName("da_SignalGen");
    if (!on) {
        setParameter(da, "p_SignalGen", 0, 0);
        return;
    }
    // p_SignalGen: 1 sine, 2 noise; p_NoiseType: 0 white, 1 pink.
    if (type == "Pink" || type == "White") {
        // The noise type is set before noise is switched on, so that it does not start with the
        // old type. A type not named here changes nothing.
        setParameter(da, "p_NoiseType", type == "Pink" ? 1 : 0, 0);
        setParameter(da, "p_SignalGen", 2, 0);
    } else if (type == "Sine") {
        setParameter(da, "p_NoiseType", 0, 0);
        setParameter(da, "p_SignalGen", 1, 0);
    }
}

// Takes a function rather than a value so that the SV lookup also runs inside the try block.
void zelSignalGen::applyRoute(const std::function<Kst::UByte()>& route)
{
    // A generator without a route of its own, or a model without a
    // configuration object, is no reason to fail the change.
    try {
        signalChainConfig().setSignalGenRoute(route());
    } catch (const Kst::KstException&) {
        std::cout << "Signal Generator route Failed" << std::endl;
    }
}

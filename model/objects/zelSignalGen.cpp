#include "objects/zelSignalGen.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/SignalChainConfig.h"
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
        const Kst::OxaString type = valueText(svById(svIdOf("Signal Type")));
        const Kst::UByte route = svValue<Kst::UByte>(svIdOf("Signal Route"));
        applyGenerator(on, type);
        applyRoute(route);
    } else if (name == "Signal Type") {
        applyGenerator(svValue<Kst::UByte>(svIdOf("Signal Generator")) != 0, valueText(*sv));
    } else if (name == "Signal Route") {
        applyRoute(svValue<Kst::UByte>(sv->getId()));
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
        setParameter(da, "p_NoiseType", type == "Pink" ? 1 : 0, 0);
        setParameter(da, "p_SignalGen", 2, 0);
    } else if (type == "Sine") {
        setParameter(da, "p_NoiseType", 0, 0);
        setParameter(da, "p_SignalGen", 1, 0);
    }
}

void zelSignalGen::applyRoute(Kst::UByte route)
{
    try {
        signalChainConfig().setSignalGeneratorRoute(route);
    } catch (...) {
        std::cout << "Signal Generator route Failed" << std::endl;
    }
}

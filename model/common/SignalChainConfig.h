#pragma once

#include "values/OxaType.h"

#include <json/json.h>

// What the processing objects ask of the configuration object "Config": it
// owns the processor's input routing and the BuilderConfig of the loaded
// preset.
class SignalChainConfig
{
public:
    virtual ~SignalChainConfig() = default;

    // Where the signal generator's signal goes: 0 to 6 one input, 7 all.
    virtual void setSignalGenRoute(Kst::Long route) = 0;
    // The loaded preset's BuilderConfig document (null when none); callers
    // take a copy.
    virtual const Json::Value& getBuilderConfig() const = 0;
};

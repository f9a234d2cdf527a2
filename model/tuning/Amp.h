#pragma once

#include "values/OxaString.h"

class AmplifierInfo;

// The wizard's choice of an amplifier for one output.
class Amp
{
public:
    Amp() = default;
    // Brand, series and model of the summary; the rest stays empty.
    explicit Amp(const AmplifierInfo& info);
    Amp(const Amp&) = default;
    Amp& operator=(const Amp&) = default;
    virtual ~Amp();

    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    Kst::OxaString level; // the chosen level or gain-selection text
    Kst::OxaString sensitivity; // the chosen sensitivity (max analog input for K-Lume)
    bool bridged = false;
};

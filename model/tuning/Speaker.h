#pragma once

#include "values/OxaString.h"

// The wizard's record of one chosen loudspeaker.
class Speaker
{
public:
    Speaker() = default;
    Speaker(const Speaker&) = default;
    Speaker& operator=(const Speaker&) = default;
    virtual ~Speaker();

    Kst::OxaString brand;
    Kst::OxaString series;
    Kst::OxaString model;
    Kst::OxaString type; // speaker mode: "Passive", "2Way" or "3Way"
    Kst::OxaString usage;
    Kst::OxaString role; // "Main" or "Sub"
    Kst::OxaString inUse; // "Yes" or "No"
};

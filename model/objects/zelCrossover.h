#pragma once

#include "objects/ProcessingObject.h"
#include "statevars/SVNoCrossingCallback.h"

#include <array>

// The crossover, of both products. Each band's high-pass frequency stays at
// or below its low-pass frequency, and so do the sub output's.
class zelCrossover : public ProcessingObject
{
public:
    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;

private:
    // Band b's HPFrequency is SV 100 b, its LPFrequency 100 b + 3; the sub's
    // are 10000 and 10003.
    std::array<Kst::SVNoCrossingCallback<float>, 7> m_noCrossings{
        {{0, 3}, {100, 103}, {200, 203}, {300, 303}, {400, 403}, {500, 503}, {10000, 10003}}};
};

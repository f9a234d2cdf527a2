/*
 * Starts an amplifier choice from a library summary by copying its three identifying texts.
 */
#include "tuning/Amp.h"

#include "tuning/AmplifierInfo.h"

Amp::Amp(const AmplifierInfo& info)
    : brand(info.brand)
    , series(info.series)
    , model(info.model)
{
}

Amp::~Amp() = default;

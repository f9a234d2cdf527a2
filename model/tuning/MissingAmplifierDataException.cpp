/*
 * Names the missing amplifier by brand and model; the series does not appear in the text.
 */
#include "tuning/MissingAmplifierDataException.h"

#include "tuning/Amp.h"

MissingAmplifierDataException::MissingAmplifierDataException(const Amp& amp)
    : SpeakerTuningException("Amp data not found: " + amp.brand + " " + amp.model)
{
}

MissingAmplifierDataException::~MissingAmplifierDataException() = default;

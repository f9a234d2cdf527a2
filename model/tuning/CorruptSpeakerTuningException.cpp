/*
 * Reports an unusable tuning, naming the speaker as the base class formats it.
 */
#include "tuning/CorruptSpeakerTuningException.h"

CorruptSpeakerTuningException::CorruptSpeakerTuningException(const Speaker& speaker)
    : SpeakerTuningException("Tuning unusable: " + speakerText(speaker))
{
}

CorruptSpeakerTuningException::~CorruptSpeakerTuningException() = default;

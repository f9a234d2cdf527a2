#pragma once

#include "tuning/SpeakerTuningException.h"

class Speaker;

// The chosen speaker's tuning exists but cannot be used.
class CorruptSpeakerTuningException : public SpeakerTuningException
{
public:
    explicit CorruptSpeakerTuningException(const Speaker& speaker);
    ~CorruptSpeakerTuningException() override;
};

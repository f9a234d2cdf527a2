#pragma once

#include "tuning/SpeakerTuningException.h"

class Amp;

// The chosen amplifier has no data in the library.
class MissingAmplifierDataException : public SpeakerTuningException
{
public:
    explicit MissingAmplifierDataException(const Amp& amp);
    ~MissingAmplifierDataException() override;
};

#pragma once

#include "tuning/SpeakerTuningException.h"

class Speaker;

// No tuning in the library matches the chosen main speaker (and sub).
class MissingSpeakerTuningException : public SpeakerTuningException
{
public:
    MissingSpeakerTuningException(const Speaker& main, const Speaker& sub, bool withSub);
    ~MissingSpeakerTuningException() override;
};

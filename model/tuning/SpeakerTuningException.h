#pragma once

#include "base/Exceptions.h"

#include <string>

class Speaker;

// Base of the tuning library's failures: a chosen speaker or amplifier has no
// usable tuning or data.
class SpeakerTuningException : public Kst::KstException
{
public:
    SpeakerTuningException();
    ~SpeakerTuningException() override;

protected:
    explicit SpeakerTuningException(const std::string& message);
    // Brand and model, then the usage unless it is "General".
    static std::string speakerText(const Speaker& speaker);
};

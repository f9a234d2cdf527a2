/*
 * Gives the tuning failures their common base and a shared wording for speakers.
 */
#include "tuning/SpeakerTuningException.h"

#include "tuning/Speaker.h"

SpeakerTuningException::SpeakerTuningException()
    : Kst::KstException("Speaker tuning error")
{
}

SpeakerTuningException::SpeakerTuningException(const std::string& message)
    : Kst::KstException(message)
{
}

SpeakerTuningException::~SpeakerTuningException() = default;

std::string SpeakerTuningException::speakerText(const Speaker& speaker)
{
    // Brand "A", model "B" and usage "Sub" give "A B Sub"; with usage "General" the text stays "A
    // B".
    std::string text = speaker.brand + " " + speaker.model;
    if (speaker.usage != "General")
        text += " " + speaker.usage;
    return text;
}

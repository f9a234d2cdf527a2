/*
 * Reports a speaker choice without a tuning, naming the sub only when one was asked for.
 */
#include "tuning/MissingSpeakerTuningException.h"

namespace {

std::string message(const std::string& main, const std::string& sub, bool withSub)
{
    return "Tuning not found: " + main + (withSub ? " with " + sub : std::string());
}

} // namespace

// Both speakers are formatted before withSub is looked at, so sub must be a valid object even when
// unused.
MissingSpeakerTuningException::MissingSpeakerTuningException(const Speaker& main, const Speaker& sub, bool withSub)
    : SpeakerTuningException(message(speakerText(main), speakerText(sub), withSub))
{
}

MissingSpeakerTuningException::~MissingSpeakerTuningException() = default;

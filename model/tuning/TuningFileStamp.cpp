/*
 * Pairs a file path with its stamp time, both stored as given.
 */
#include "tuning/TuningFileStamp.h"

TuningFileStamp::TuningFileStamp(const Kst::OxaString& path, std::int32_t time)
    : path(path)
    , time(time)
{
}

TuningFileStamp::~TuningFileStamp() = default;

#pragma once

#include "values/OxaString.h"

#include <cstdint>

// The newest file seen for one tuning base name while superseded files are
// removed: its path and the calendar time of its name's stamp.
class TuningFileStamp
{
public:
    TuningFileStamp() = default;
    TuningFileStamp(const Kst::OxaString& path, std::int32_t time);
    TuningFileStamp(const TuningFileStamp&) = default;
    TuningFileStamp& operator=(const TuningFileStamp&) = default;
    virtual ~TuningFileStamp();

    Kst::OxaString path;
    std::int32_t time = 0; // seconds
};

/*
 * Turns a signed count of seconds into an English UTC date using integer arithmetic alone, without
 * the C library's calendar functions or the local time zone. utcText splits the count into days
 * and seconds of the day, then derives weekday, year, month and day from the day number. Reading
 * takes only a plain number, so the shown text does not convert back.
 */
#include "laws/TormelRealTimeClockControlLaw.h"

#include "values/TypeFunctions.h"

#include <cstdint>
#include <cstdio>

namespace Kst {

TormelRealTimeClockControlLaw::TormelRealTimeClockControlLaw() = default;

TormelRealTimeClockControlLaw::~TormelRealTimeClockControlLaw() = default;

OxaString TormelRealTimeClockControlLaw::utcText(std::int64_t seconds)
{
    static const char* const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    static const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1,
    // second 86399, which is Wednesday, December 31, 1969 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // 1970-01-01 was a Thursday (index 4).
    const int weekday = static_cast<int>(((days % 7) + 11) % 7);
    // Civil date from a day count, in 400-year eras starting on 1 March.
    const std::int64_t z = days + 719468;
    // Subtracting 146096 first makes the division round down for negative day numbers, which keeps
    // dayOfEra within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // The corrections remove the leap days, so that dividing by 365 gives a year from 0 to 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March, so a leap day falls at the end of the counted year. Day 0 of 1970 gives
    // dayOfYear 306, hence monthIndex 10 and January 1.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the counted year that began the March before, hence the added
    // 1.
    const long long year = static_cast<long long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%s, %s %02d, %lld %02d:%02d:%02d", dayNames[weekday], monthNames[month - 1],
                  day, year, static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return OxaString(buffer);
}

OxaString TormelRealTimeClockControlLaw::toString(const int& value, const int&, const int&, bool, bool,
                                                  const ControlLawStringFormat&) const
{
    // The stored word is a signed 32-bit time.
    return utcText(static_cast<std::int64_t>(value));
}

int TormelRealTimeClockControlLaw::fromString(const OxaString& text) const
{
    // The clock is set from a plain number of seconds; the date text is not read back.
    int seconds = 0;
    Kst::fromString(seconds, text);
    return seconds;
}

} // namespace Kst

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

class AmplifierInfo;

// Tuning files on disk. A file is taken by its extension alone, compared
// exactly: ".xml" is plain XML, ".hdf" the checked container. Names end in a
// version stamp "_year_month_day_hour_minute"; the part before it is the base
// name that identifies one tuning across versions.

// Splits the five stamp fields off the end of a name (without extension),
// reading each as an unsigned number (digits at the start, else 0). True when
// all five were found; a field not found leaves its output unchanged.
bool splitTuningFileTimestamp(const std::string& name, std::string& base, unsigned& year, unsigned& month,
                              unsigned& day, unsigned& hour, unsigned& minute);

// The regular files of a folder with a tuning file extension, sorted by name;
// empty when the folder does not exist. A folder that exists but cannot be
// listed throws Kst::KstException.
std::vector<std::filesystem::path> listTuningFiles(const std::string& folder);

// Among files of one folder listing, deletes each file that a readable file
// of the same base name supersedes: the readable file with the latest stamp
// stays (the first listed among equal stamps) and the others of that base
// name with the same or an earlier stamp go; a newer unreadable file is left
// alone. Only files whose stamp fields are all decimal numbers take part; a
// stamp that makes no calendar time ranks lowest. Each deletion is announced
// on standard output. Answers the paths deleted.
std::set<std::string> removeDuplicateTuningFiles(const std::vector<std::filesystem::path>& files,
                                                 const std::function<bool(const std::string& path)>& isReadable);

// The check value of a ".hdf" container: CRC-32 (IEEE 802.3) over the file
// name's bytes, then the plain payload.
std::uint32_t tuningFileCheckValue(const std::string& name, const char* payload, std::size_t length);

// The container's scrambling, keyed by the check value: each payload byte is
// XORed with the next byte of a xorshift32 stream seeded from the key, so the
// same call scrambles and unscrambles, in place.
void scrambleTuningPayload(char* data, std::size_t length, std::uint32_t key);

// The summary of an amplifier data text, read from the root's opening tag
// alone. False when the text has no "<AmplifierData" tag or it does not read.
bool readAmplifierSummary(const std::string& text, AmplifierInfo& info);

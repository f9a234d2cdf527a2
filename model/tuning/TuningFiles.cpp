/*
 * Handles the files of a tuning folder: lists them, takes time stamps off their names, removes
 * superseded versions, and offers the check value, payload scrambling and quick amplifier summary
 * for their contents. Duplicate removal works on the list it is given and asks the caller's
 * callback whether a file is readable. The check value and the scrambling keep no state between
 * calls.
 */
#include "tuning/TuningFiles.h"

#include "base/Exceptions.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/TuningFileStamp.h"
#include "values/TypeFunctions.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Year, month, day, hour and minute.
constexpr int stampFieldCount = 5;

// Splits up to five "_"-separated fields off the end of name, last field
// first; answers how many were closed.
int splitStampFields(const std::string& name, std::string& base, std::string fields[stampFieldCount])
{
    int closed = 0;
    std::size_t end = name.size();
    while (closed < stampFieldCount) {
        // With end at 0, after a leading "_" or for an empty name, end - 1 would wrap round and
        // the search would start again from the back.
        const std::size_t separator = end == 0 ? std::string::npos : name.rfind('_', end - 1);
        if (separator == std::string::npos)
            break;
        fields[closed++] = name.substr(separator + 1, end - separator - 1);
        end = separator;
    }
    // "Box_2019_03_07_14_05" leaves "Box" here, with the fields 05, 14, 07, 03 and 2019 in that
    // order. "A_B" closes one field, "B", and leaves "A".
    base = name.substr(0, end);
    return closed;
}

bool isDecimal(const std::string& text)
{
    // Empty text is refused because all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Local calendar time of a stamp with daylight saving off, out-of-range fields
// normalised by mktime; the lowest time when it has none in 32 bits.
std::int32_t stampTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    for (unsigned field : {year, month, day, hour, minute}) {
        // Keeps the casts to int below within range.
        if (field > static_cast<unsigned>(INT_MAX / 2))
            return lowest;
    }
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0: 2019 becomes 119 and March
    // becomes 2.
    tm.tm_year = static_cast<int>(year) - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = static_cast<int>(hour);
    tm.tm_min = static_cast<int>(minute);
    tm.tm_sec = 0;
    tm.tm_isdst = 0;
    const std::time_t time = std::mktime(&tm);
    // Minus one is how mktime reports failure. Results that pass are strictly above lowest, so a
    // dated file always beats one without a usable time.
    if (time == static_cast<std::time_t>(-1) || time <= lowest || time > std::numeric_limits<std::int32_t>::max())
        return lowest;
    return static_cast<std::int32_t>(time);
}

// Carries a stamped file from the first pass of duplicate removal to the second, as the newest of
// a group is known only once the whole list has been seen.
struct StampedFile
{
    std::string path;
    std::string base;
    std::int32_t time;
    bool readable;
};

void deleteSuperseded(const std::string& path, std::set<std::string>& deleted)
{
    std::cout << "Duplicate file found. Removing " << path << std::endl;
    std::error_code error;
    // With an error code, remove returns false both on failure and when the file is already gone;
    // neither enters the set.
    if (fs::remove(path, error))
        deleted.insert(path);
    else
        std::cout << "Could not delete " << path << std::endl;
}

} // namespace

bool splitTuningFileTimestamp(const std::string& name, std::string& base, unsigned& year, unsigned& month,
                              unsigned& day, unsigned& hour, unsigned& minute)
{
    // The base is set even when the result is false, and fields that were split off are still
    // converted. True says that five fields were found, not that they are decimal.
    std::string fields[stampFieldCount];
    const int closed = splitStampFields(name, base, fields);
    unsigned* const outputs[stampFieldCount] = {&minute, &hour, &day, &month, &year};
    for (int i = 0; i < closed; ++i)
        Kst::fromString(*outputs[i], fields[i]);
    return closed == stampFieldCount;
}

std::vector<fs::path> listTuningFiles(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    // A missing folder counts as having no files, whereas a failure during the listing below
    // throws.
    if (folder.empty() || !fs::is_directory(folder, error))
        return files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        // Kept apart from error, so one entry that cannot be queried is skipped without ending the
        // listing.
        std::error_code entryError;
        if ((extension == ".xml" || extension == ".hdf") && it->is_regular_file(entryError))
            files.push_back(it->path());
    }
    if (error)
        throw Kst::KstException("Could not list " + folder + ": " + error.message());
    // Directory order is unspecified; sorting makes the result repeatable and settles which of two
    // equally old duplicates is kept.
    std::sort(files.begin(), files.end());
    return files;
}

std::set<std::string> removeDuplicateTuningFiles(const std::vector<fs::path>& files,
                                                 const std::function<bool(const std::string& path)>& isReadable)
{
    std::vector<StampedFile> stamped;
    std::map<std::string, TuningFileStamp> newest; // base name -> newest readable file
    for (const fs::path& file : files) {
        std::string base;
        std::string fields[stampFieldCount];
        // The stem drops folder and extension, so an .xml and an .hdf file with the same stem
        // compete in one group.
        if (splitStampFields(file.stem().string(), base, fields) != stampFieldCount
            || !std::all_of(fields, fields + stampFieldCount, isDecimal))
            continue;
        unsigned stamp[stampFieldCount] = {}; // minute first
        for (int i = 0; i < stampFieldCount; ++i)
            Kst::fromString(stamp[i], fields[i]);
        const std::int32_t time = stampTime(stamp[4], stamp[3], stamp[2], stamp[1], stamp[0]);
        // An unreadable file can never become the newest of its group, but it stays a candidate
        // for deletion.
        StampedFile entry{file.string(), base, time, isReadable(file.string())};
        if (entry.readable) {
            const auto found = newest.find(base);
            if (found == newest.end())
                newest.emplace(base, TuningFileStamp(entry.path, entry.time));
            else if (entry.time > found->second.time)
                found->second = TuningFileStamp(entry.path, entry.time);
        }
        // Moved last, because the code above still reads the entry's path.
        stamped.push_back(std::move(entry));
    }
    std::set<std::string> deleted;
    for (const StampedFile& entry : stamped) {
        const auto found = newest.find(entry.base);
        // Only a readable file at least as new justifies a deletion. With readable files at times
        // 100 and 200 and unreadable ones at 150 and 300, those at 100 and 150 go. A group without
        // a readable file is left alone.
        if (found != newest.end() && entry.path != found->second.path && entry.time <= found->second.time)
            deleteSuperseded(entry.path, deleted);
    }
    return deleted;
}

std::uint32_t tuningFileCheckValue(const std::string& name, const char* payload, std::size_t length)
{
    // One running CRC covers the name and then the payload, so the same payload under another name
    // generally gives another value.
    boost::crc_32_type crc;
    crc.process_bytes(name.data(), name.size());
    crc.process_bytes(payload, length);
    return crc.checksum();
}

void scrambleTuningPayload(char* data, std::size_t length, std::uint32_t key)
{
    // The key seeds a xorshift generator whose low byte is XORed into each data byte. A second
    // call with the same key and length restores the data, provided it starts at the same first
    // byte.
    std::uint32_t state = key ^ 0x9E3779B9u;
    // A xorshift state of zero stays zero and would leave the data unchanged; this happens when
    // the key equals the constant.
    if (state == 0)
        state = 0x9E3779B9u;
    for (std::size_t i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = static_cast<char>(static_cast<unsigned char>(data[i]) ^ (state & 0xFFu));
    }
}

bool readAmplifierSummary(const std::string& text, AmplifierInfo& info)
{
    // Only the opening tag gets parsed, which spares reading the specifications. Both early exits
    // leave info untouched.
    const std::size_t tag = text.find("<AmplifierData");
    if (tag == std::string::npos)
        return false;
    const std::size_t close = text.find('>', tag);
    if (close == std::string::npos)
        return false;
    // The root's opening tag as an empty element; an empty root already is one.
    std::string head = text.substr(0, close);
    // Turns <AmplifierData Brand="A"> into <AmplifierData Brand="A"/>, which is complete without
    // the children. Text ahead of the root, such as an XML declaration, stays in front.
    if (head.back() != '/')
        head += '/';
    head += '>';
    return info.fromAmplifierDataXml(head);
}

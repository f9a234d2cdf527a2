/*
 * Answers the checksum and size of a file in the data folder, after copying it unless the request
 * asks for the checksum alone. The handler sorts the params, resolves the paths through
 * DataFolderPath, lets copyFile() fill a temporary file and rename it, then sums the source. A
 * target that is the live presets database takes a longer way, with a check before the rename and
 * the presets store released around it. Failures while copying or measuring travel as exceptions
 * to the handler, which turns them into the result text.
 */
#include "config/FileChecksumCommand.h"

#include "common/ModelPaths.h"
#include "common/MoravexCommand.h"
#include "config/ConfigAccess.h"
#include "config/DataFolderPath.h"
#include "config/PresetStore.h"
#include "config/PresetsDatabaseFile.h"
#include "config/ReplacingFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const FromPathText = "Missing or invalid 'from path' parameter";
const char* const ToPathText = "Invalid 'to path' parameter, cannot copy or untar";
// Copying and summing both work in blocks of this size, so memory use does not grow with the file.
const std::size_t BlockSize = 64 * 1024;

struct Request
{
    bool checksumOnly = false;
    std::string from;
    std::string to;
};

// "checksumOnly" may stand at any position; of the other strings the first is the source and the
// second the target. ["a", "checksumOnly", "b"] gives from "a" and to "b". Values that are not
// strings and further paths are ignored, and an absent path stays empty, which
// DataFolderPath::resolve() refuses.
Request readRequest(const Json::Value& params)
{
    Request request;
    int paths = 0;
    for (const Json::Value& param : params) {
        if (!param.isString())
            continue;
        if (param.asString() == "checksumOnly")
            request.checksumOnly = true;
        else if (paths++ == 0)
            request.from = param.asString();
        else if (paths == 2)
            request.to = param.asString();
    }
    return request;
}

// Resolved like a request's target, so that the two can be compared as paths even when a symlink
// leads to the folder.
fs::path livePresetsDatabase()
{
    std::error_code error;
    return fs::weakly_canonical(fs::absolute(getModelPaths().presetsDatabase, error), error);
}

// The live database's own companions (journal, restore file) are never a
// destination: a journal put beside it would be rolled into it unchecked.
bool isDatabaseCompanion(const fs::path& target)
{
    const fs::path live = livePresetsDatabase();
    const std::string name = target.filename().string();
    const std::string liveName = live.filename().string();
    // With a live file x.db, the name x.db-journal in the same folder matches, while x.db itself
    // does not and stays a valid target.
    return target.parent_path() == live.parent_path() && name != liveName
           && name.compare(0, liveName.size(), liveName) == 0;
}

// Carries a message without an error code, for failures that ReplacingFile or a stream reports
// just as false.
class FileSystemFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void copyInto(ReplacingFile& file, const fs::path& source)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw FileSystemFailure("cannot open " + source.filename().string());
    std::vector<char> block(BlockSize);
    // The last read usually comes up short and sets the fail state, yet gcount() still tells how
    // many bytes arrived. They are written before the loop condition is tested again, otherwise
    // the file's tail would be lost.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && !file.write(block.data(), static_cast<std::size_t>(got)))
            throw FileSystemFailure("cannot write the copy");
    }
    // Leaving the loop without end of file means that a read failed, so the partial copy must not
    // go on to the rename.
    if (!in.eof())
        throw FileSystemFailure("cannot read " + source.filename().string());
    std::error_code error;
    // The copy takes over the source's mode plus read and write for the owner: 0444 becomes 0644.
    const fs::perms mode = fs::status(source, error).permissions() | fs::perms::owner_read | fs::perms::owner_write;
    file.setMode(static_cast<unsigned>(mode & fs::perms::mask));
    if (!file.finish())
        throw FileSystemFailure("cannot write the copy");
}

} // namespace

FileChecksumCommand::FileChecksumCommand(ConfigAccess& config)
    : m_config(config)
{
}

void FileChecksumCommand::copyFile(const fs::path& source, const fs::path& target)
{
    ReplacingFile file(target.string());
    if (!file.isOpen())
        throw fs::filesystem_error("cannot create the copy", target, std::error_code(errno, std::generic_category()));
    copyInto(file, source);
    if (target == livePresetsDatabase())
        replacePresetsDatabase(file, target.string());
    else if (!file.replace())
        throw FileSystemFailure("cannot rename the copy");
}

void FileChecksumCommand::replacePresetsDatabase(ReplacingFile& file, const std::string& target)
{
    // The check runs on the temporary file while the live database is still untouched, so a
    // rejected copy changes nothing. The store lets go of the database before the rename, and
    // resume() comes before the result is tested, so a rename that returns false still gives the
    // store its database back.
    std::string reason;
    if (!PresetsDatabaseFile::check(file.temporaryPath(), reason))
        throw FileSystemFailure("not a presets database: " + reason);
    m_config.presets.release();
    PresetsDatabaseFile::settle(target);
    const bool replaced = file.replace();
    m_config.presets.resume();
    if (!replaced)
        throw FileSystemFailure("cannot rename the copy");
}

// A file with the single byte 97 gives a = 98 and b = 98, so the answer is 98 * 65536 + 98 =
// 6422626. An empty file gives 1, which tells it apart from the 0 of a file that cannot be opened.
Kst::ULong FileChecksumCommand::fileChecksum(const std::string& path)
{
    const Kst::ULong Modulus = 65521;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    Kst::ULong a = 1;
    Kst::ULong b = 0;
    std::vector<unsigned char> block(BlockSize);
    while (in) {
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            // Reducing after each byte keeps both sums below 65521, so each fits 16 bits and the
            // two halves of the answer do not overlap.
            a = (a + block[static_cast<std::size_t>(i)]) % Modulus;
            b = (b + a) % Modulus;
        }
    }
    return (b << 16) | a;
}

int FileChecksumCommand::copyFileChecksum(Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params,
                                          Json::Value&, Json::Value& result)
{
    // The store's table is closed before any file is looked at, also for a request that is then
    // refused.
    m_config.presets.table().close();
    const Request request = readRequest(params);
    fs::path source;
    std::error_code missing;
    if (!DataFolderPath::resolve(request.from, source) || !fs::exists(source, missing)) {
        result = FromPathText;
        return MoravexCommand::Error;
    }
    try {
        if (!request.checksumOnly) {
            fs::path target;
            if (!DataFolderPath::resolve(request.to, target) || fs::is_directory(fs::symlink_status(target))
                || isDatabaseCompanion(target)) {
                result = ToPathText;
                return MoravexCommand::Error;
            }
            copyFile(source, target);
        }
        // Size and checksum are those of the source in both modes; with a copy they are reached
        // once it has taken its place.
        const Kst::ULong size = static_cast<Kst::ULong>(fs::file_size(source));
        const Kst::ULong sum = fileChecksum(source.string());
        result = Json::Value(Json::objectValue);
        result["checksum"] = sum;
        result["filesize"] = size;
        std::cout << "file size " << size << " checksum " << sum << std::endl;
        return MoravexCommand::Complete;
    } catch (const fs::filesystem_error& failure) {
        // The filesystem_error handler has to stand before the one for std::exception, its base
        // class, which would otherwise take these errors and lose the code tested here.
        const std::string message = failure.code().message();
        if (failure.code() == std::errc::permission_denied)
            std::cout << "Permission denied for one of the directories " << message << std::endl;
        else
            std::cout << "Failed with error: " << message << std::endl;
        result = "File system failure: " + message;
    } catch (const std::exception& failure) {
        std::cout << "Failed with error: " << failure.what() << std::endl;
        result = std::string("File system failure: ") + failure.what();
    }
    return MoravexCommand::Error;
}

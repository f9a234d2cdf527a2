/*
 * Collects the definition files of the given folders and feeds them one after another to a parser
 * that fills one shared class record. readFolders takes the sorted paths from definitionFiles; an
 * exception from one file becomes a logged and returned failure, and the next file follows.
 * productFolders only joins paths and checks nothing on disk, since a missing folder later gives
 * an empty list.
 */
#include "parsers/PODefinitionLoader.h"

#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "values/ObjectOutputHandler.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Kst {

namespace {

// The size check must come first because the start position is an unsigned difference: for "a" it
// would be 1 - 4 and wrap round. "Gain.xml" is compared from position 4.
bool endsWithXml(const std::string& name)
{
    static const std::string suffix = ".xml";
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Load and parse errors carry no file line of their own.
std::string withFileLine(const std::string& message, const std::string& path)
{
    const std::string fileLine = "IN FILE : " + path;
    if (message.size() >= fileLine.size()
        && message.compare(message.size() - fileLine.size(), fileLine.size(), fileLine) == 0)
        return message;
    // A message that already names the path anywhere stays as it is, so the file is not named
    // twice.
    if (message.find(path) != std::string::npos)
        return message;
    return message + "\n" + fileLine;
}

} // namespace

std::vector<std::string> PODefinitionLoader::productFolders(const std::string& xmlFolder)
{
    const std::filesystem::path root(xmlFolder);
    return {
        (root / "DefinitionFiles" / "Zq8" / "ProcessingObjects").string(),
        (root / "DefinitionFiles" / "Moravex" / "ProcessingObjects").string(),
    };
}

std::vector<std::string> PODefinitionLoader::definitionFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    std::vector<std::filesystem::path> entries;
    // The error_code overloads report trouble in error instead of throwing; a listing that fails
    // midway ends the loop with the entries found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        std::error_code kindError;
        if (endsWithXml(path.filename().string()) && !it->is_directory(kindError))
            entries.push_back(path);
    }
    // Directory order is unspecified, so sorting makes the reading order repeatable. The order
    // goes by character code: "B.xml" comes before "a.xml".
    std::sort(entries.begin(), entries.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.filename().string() < b.filename().string();
    });
    for (const std::filesystem::path& path : entries)
        files.push_back(path.string());
    return files;
}

std::vector<DefinitionFileFailure> PODefinitionLoader::readFolders(CPOParser& parser, CPOClassInfo& info,
                                                                   const std::vector<std::string>& folders)
{
    std::vector<DefinitionFileFailure> failures;
    for (const std::string& folder : folders) {
        for (const std::string& path : definitionFiles(folder)) {
            try {
                parser.readFile(info, path);
            } catch (const std::exception& error) {
                DefinitionFileFailure failure{path, withFileLine(error.what(), path)};
                objectOutput(ObjectOutputHandler::XMLCategory, 0, failure.message);
                failures.push_back(failure);
            }
        }
    }
    return failures;
}

} // namespace Kst

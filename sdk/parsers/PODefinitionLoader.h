#pragma once

#include <string>
#include <vector>

namespace Kst {

class CPOClassInfo;
class CPOParser;

// One definition file that did not load, with the message of its failure.
struct DefinitionFileFailure
{
    std::string path;
    std::string message;
};

// Reads the processing-object definition folders at start-up. A failing
// file does not stop the run: every file is tried, every failure is logged and
// handed back.
class PODefinitionLoader
{
public:
    // The processing-object definition folders of both products below the
    // application's xml folder, in reading order.
    static std::vector<std::string> productFolders(const std::string& xmlFolder);

    // The paths of the entries of a folder whose names end in ".xml" (case
    // counts), sorted by name; empty when the folder is not a directory.
    static std::vector<std::string> definitionFiles(const std::string& folder);

    // Reads every definition file of the folders, in order, with one parser
    // and one class record. Each failure goes to the object output (XML
    // category) with its location and is returned.
    static std::vector<DefinitionFileFailure> readFolders(CPOParser& parser, CPOClassInfo& info,
                                                          const std::vector<std::string>& folders);
};

} // namespace Kst

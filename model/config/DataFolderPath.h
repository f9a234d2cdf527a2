#pragma once

#include <filesystem>
#include <string>

// Paths that a request names inside the application-data folder. A request
// reaches nothing outside that folder and nothing inside its key folder.
class DataFolderPath
{
public:
    // One plain path element: not empty, not "." or "..", no "/", "\" or NUL.
    static bool isPlainName(const std::string& name);
    // A relative path without "..", "\" or NUL whose real place (symlinks
    // resolved) lies inside the data folder and outside its key folder:
    // true with that real place.
    static bool resolve(const std::string& relative, std::filesystem::path& real);
    // The data folder's real place.
    static std::filesystem::path folder();
};

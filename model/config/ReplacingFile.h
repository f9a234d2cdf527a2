#pragma once

#include <cstddef>
#include <string>

// A file written under a temporary name beside its target and renamed over
// it only when complete, so a failure leaves the target as it was. A file
// that is never renamed is removed with the object.
class ReplacingFile
{
public:
    // Creates the temporary file (mode 0644); isOpen() tells whether that worked.
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Where the content goes until the rename; others may write it too.
    const std::string& temporaryPath() const { return m_temporary; }
    bool write(const char* data, std::size_t size);
    bool setMode(unsigned mode);
    // Flushes the content to the disk and closes the file.
    bool finish();
    // Renames a finished file over the target and flushes the folder.
    bool replace();
    bool isReplaced() const { return m_replaced; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_finished = false;
    bool m_replaced = false;
};

#pragma once

#include <exception>
#include <string>

namespace Kst {

// Root of every SDK failure. An exception is its message alone; callers tell
// failures apart by class.
class KstException : public std::exception
{
public:
    KstException() = default;
    explicit KstException(const std::string& message);
    KstException(const KstException&) = default;
    KstException& operator=(const KstException&) = default;
    ~KstException() override;

    const char* what() const noexcept override;

    // Appends a context line ("\n" + text) on the way out of a handler.
    void addContext(const std::string& text);

protected:
    void setMessage(const std::string& message) { m_message = message; }

private:
    std::string m_message;
};

} // namespace Kst

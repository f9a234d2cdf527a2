#pragma once

#include <stdexcept>
#include <string>

// A fault of a state-definition file, with the line it was found on.
// what() reads "line <n>: <message>".
class WizardDefinitionError : public std::runtime_error
{
public:
    WizardDefinitionError(int line, const std::string& message);

    int line() const { return m_line; }
    const std::string& message() const { return m_message; }

private:
    int m_line;
    std::string m_message;
};

/*
 * Joins line and message for what(), and keeps both apart too.
 */
#include "wizardgen/WizardDefinitionError.h"

WizardDefinitionError::WizardDefinitionError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message)
    , m_line(line)
    , m_message(message)
{
}

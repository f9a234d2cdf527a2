/*
 * Turns a plain secret into JSON text and back, for settings that must not lie readable in the
 * store. Both directions go through the one m_seal, bound to its key file at construction.
 */
#include "settings/PasswordProtector.h"

#include "common/MoravexCommand.h"
#include "settings/Zq8Settings.h"

#include <json/json.h>

#include <QFile>

#include <stdexcept>

PasswordProtector::PasswordProtector()
    : PasswordProtector(defaultKeyFile())
{
}

PasswordProtector::PasswordProtector(const QString& keyFile)
    : m_seal(QFile::encodeName(keyFile).toStdString())
{
}

QString PasswordProtector::defaultKeyFile()
{
    return Zq8Settings::configurationFolder() + "/keys/settings.key";
}

bool PasswordProtector::protect(const QString& plain, QString& sealed) const
{
    sealed.clear();
    try {
        std::string text;
        writeJsonText(m_seal.seal(plain.toStdString()), text, false);
        sealed = QString::fromStdString(text);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool PasswordProtector::unprotect(const QString& sealed, QString& plain) const
{
    // Cleared before the first exit: Zq8Settings::value returns this string even when the text
    // does not open, and counts on it being empty then.
    plain.clear();
    Json::Value value;
    std::string text;
    if (!parseJsonText(sealed.toStdString(), value, false) || !m_seal.open(value, text))
        return false;
    plain = QString::fromStdString(text);
    return true;
}

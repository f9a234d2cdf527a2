#pragma once

#include "link/DataFromDevice.h"

#include <QByteArray>
#include <QString>

// Builds the console lines the client sends (UTF-8, ended by one line feed).
// Nothing is escaped: a field that would break the line (a double quote, CR, LF
// or NUL) or a line over the limit is refused and logged without the value.
class RequestLine
{
public:
    // The longest line the console takes, line feed excluded.
    static constexpr int MaxLineBytes = 1024 * 1024;

    // command "\\Preset\po\SV\sv\[%]" ["value"], or for poName "NPO" the node
    // path svName. A value that is one whole quoted string goes out as it is.
    // False (line empty) when a name is empty (silently) or a field is refused.
    static bool build(const DataFromDevice& request, QByteArray& line);
    // connect user "password"; false (line empty) when the password is refused.
    static bool login(const QString& user, const QString& password, QByteArray& line);
    // Whether every line of a ready-made message fits the console's limit.
    static bool fits(const QByteArray& message);
    // Whether the text holds what would end or cut a line or close its quotes
    // (a double quote, CR, LF or NUL).
    static bool breaksLine(const QString& text);
};

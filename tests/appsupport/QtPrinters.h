/*
 * Overloads of PrintTo(), which GoogleTest calls to show values in failure messages, for Qt's byte
 * arrays, strings and string lists. Strings are turned into UTF-8 and escaped by the byte version;
 * lists print their elements through the string version.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ostream>

// GoogleTest shows Qt's texts as quoted text, line ends and other control bytes escaped.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"';
    for (const char c : bytes) {
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else if (c == '"' || c == '\\')
            *out << '\\' << c;
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // A tab comes out as \x09. Bytes from 0x80 on pass unchanged, which keeps UTF-8
            // letters readable; without the cast they would count as below 0x20 where char is
            // signed.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            *out << escaped;
        } else
            *out << c;
    }
    *out << '"';
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    PrintTo(text.toUtf8(), out);
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            *out << ", ";
        PrintTo(list.at(i), out);
    }
    *out << ']';
}

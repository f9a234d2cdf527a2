#pragma once

#include <QString>

// Dotted version texts ("2.0.5") as the update manifests and the cache's file
// names carry them.
class DottedVersion
{
public:
    // Whether first is greater than second. Both are split at "."; each part
    // reads as a decimal number, anything else (empty, "exe", "1a") as 0. The
    // first differing position decides; parts one text has beyond the other
    // count only when above 0.
    static bool isGreater(const QString& first, const QString& second);

    // Whether the text is a version a manifest may publish: groups of digits
    // separated by single dots. Anything else could steer a cache path.
    static bool isValid(const QString& text);
};

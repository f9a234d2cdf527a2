#pragma once

#include <QString>

// The copied-out files the model reads checked against the embedded ones at
// every start, not only after a version change: a copy whose size or SHA-256
// differs (damaged, cut short, edited) is copied again, and each one logged.
class CopiedFileCheck
{
public:
    // Every file below the source that has a copy below the destination;
    // missing copies are copyRecursively's. The number that still differ.
    static int repair(const QString& source, const QString& destination);
    // Same size and SHA-256.
    static bool sameContent(const QString& first, const QString& second);
};

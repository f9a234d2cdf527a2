#pragma once

#include <QString>

// Whether a copied-out file the model reads is still the embedded one, as
// checked at every start, not only after a version change: a copy whose size
// or SHA-256 differs (damaged, cut short, edited) is copied again
// (copyRecursively, ExistingCopy::Checked).
class CopiedFileCheck
{
public:
    // Same size and SHA-256.
    static bool sameContent(const QString& first, const QString& second);
};

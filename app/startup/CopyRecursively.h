#pragma once

#include <QString>

// What becomes of a file the destination already holds.
enum class ExistingCopy
{
    // Copied again, and logged, when its size or SHA-256 differs from the source's.
    Checked,
    Replaced,
};

// Copies a folder tree (in practice a resource tree such as ":/xml") to disk.
// A missing file is always copied; an existing one as existing says. A failed
// copy is logged with its reason and the walk goes on; once the disk counts as
// full (Kst::diskIsFull) nothing more is copied, so what is left
// of it stays for the log, the settings and the presets. The number of files
// not copied.
int copyRecursively(const QString& source, const QString& destination, ExistingCopy existing);

// One file copied over its target, which is replaced even when read-only;
// a failure is logged with its reason. Whether the copy is in place.
bool copyOutFile(const QString& source, const QString& target);

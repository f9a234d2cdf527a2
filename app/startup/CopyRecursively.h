#pragma once

#include <QString>

// Copies a folder tree (in practice a resource tree such as ":/xml") to disk.
// A missing file is always copied; an existing one is replaced only when
// overwrite is set. A failed copy is logged with its reason (a full disk
// among them) and the walk goes on. The number of files not copied.
int copyRecursively(const QString& source, const QString& destination, bool overwrite);

// One file copied over its target, which is replaced even when read-only;
// a failure is logged with its reason. Whether the copy is in place.
bool copyOutFile(const QString& source, const QString& target);

#pragma once

#include <QString>

// Copies a folder tree (in practice a resource tree such as ":/xml") to disk.
// A missing file is always copied; an existing one is replaced only when
// overwrite is set. Failures are not reported: the walk goes on.
void copyRecursively(const QString& source, const QString& destination, bool overwrite);

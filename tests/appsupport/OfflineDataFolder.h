#pragma once

#include "startup/ClientStartup.h"

#include <QDir>
#include <QString>

namespace KstTest {

// An application-data folder as a first start leaves it: the embedded files
// copied out and the model pointed at them.
inline void prepareOfflineDataFolder(const QString& folder)
{
    QDir().mkpath(folder);
    ClientStartup::copyEmbeddedFiles(folder, true);
    ClientStartup::setModelPaths(folder);
}

} // namespace KstTest

#pragma once

#include <QObject>
#include <QPair>
#include <QString>

#include <vector>

class ViewLoader;

// The connection watchdogs as the main view takes them: their losses reach
// the view's handlers, and QML finds them by name. Their first use makes them.
void connectWatchdogs(ViewLoader& view);
// "clientConnectionWatchdog" and "remoteConnectionWatchdog", in that order.
std::vector<QPair<QString, QObject*>> watchdogContextObjects();

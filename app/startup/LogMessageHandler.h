#pragma once

#include <QString>
#include <QtGlobal>

// The process's message handler: appends every message to the log file as
// "hh:mm:ss:zzz: Level   [file: function: line] message". The file is opened
// and closed per message under one lock, so lines from several threads never
// mix; a line the file cannot take (its disk full) goes to standard error. A
// fatal message ends the process (std::runtime_error with its text).
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Where the handler writes; empty (nothing written) until set.
void setLogFile(const QString& path);
QString logFile();

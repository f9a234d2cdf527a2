#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

namespace KstTest {

// What a test server started as a child process printed up to its first line
// end (it prints its port there once it listens), or whatever came in time.
inline QByteArray readFirstLine(QProcess& process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    while (!output.contains('\n') && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        output += process.readAllStandardOutput();
    }
    return output;
}

// Ends a test server's process: asked first, killed when it does not go.
inline void stopChildProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace KstTest

#pragma once

#include "appsupport/ClientProcess.h"
#include "appsupport/ClientSandbox.h"
#include "support/ResidentMemory.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <string>

namespace KstTest {

// The built application as a process of its own, started in a sandbox of its own on
// the offscreen platform, aimed at loopback with its offline processor's console at a
// free port; it is killed when the object goes, unless it ended before.
class ApplicationAtHome
{
public:
    explicit ApplicationAtHome(const QString& program)
    {
        port = aimAtLoopback();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        startClientProcess(process, sandbox, program, QStringLiteral("offscreen"));
    }
    ~ApplicationAtHome()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ApplicationAtHome(const ApplicationAtHome&) = delete;
    ApplicationAtHome& operator=(const ApplicationAtHome&) = delete;

    // Until it has drawn its home screen (and what the first page still does after its
    // first frame is done); false when it did not within the time or ended.
    bool reachHome(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (clientLog(sandbox).contains("Home screen drawn.")) {
                QThread::msleep(2000);
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }
    // SIGTERM; the seconds until the process ended, or a negative value when it did not in time.
    double terminate(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(timeoutMs))
            return -1;
        return clock.nsecsElapsed() / 1e9;
    }
    double residentMegabytes() const { return KstTest::residentMegabytes(std::to_string(process.processId())); }

    ClientSandbox sandbox;
    quint16 port = 0;
    QProcess process;
};

} // namespace KstTest

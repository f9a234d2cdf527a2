/*
 * Carries a signal from its handler to the event loop through a socket pair: the handler writes
 * one byte to end 0, the notifier watches end 1, and onSignalArrived reads the byte and runs the
 * action. The pair and the saved handlers are file-wide state, since a signal handler gets no
 * object; descriptor -1 means nothing is installed.
 */
#include "startup/ShutdownSignals.h"

#include "view/ViewLoader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickView>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ShutdownSignalNumbers[] = {SIGTERM, SIGINT};

// The handler may touch nothing but these.
int shutdownSignalPipe[2] = {-1, -1};
struct sigaction previousShutdownActions[2];

void onShutdownSignal(int signalNumber)
{
    // The handler can interrupt code between a failed call and its look at errno, so write() must
    // not leave its own error there.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(shutdownSignalPipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

void ShutdownSignals::catchSignals()
{
    // A second run would save this file's own handler as the previous one, and the destructor
    // would then restore that.
    if (shutdownSignalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, shutdownSignalPipe) != 0) {
        std::fprintf(stderr, "No socket pair for the shutdown signals: %s\n", std::strerror(errno));
        shutdownSignalPipe[0] = shutdownSignalPipe[1] = -1;
        return;
    }
    // A full socket drops a signal rather than blocking the handler; one is enough.
    ::fcntl(shutdownSignalPipe[0], F_SETFL, O_NONBLOCK);

    struct sigaction handler = {};
    handler.sa_handler = onShutdownSignal;
    sigemptyset(&handler.sa_mask);
    // SA_RESETHAND brings the default action back as the handler is entered; SA_RESTART lets
    // interrupted system calls that support it resume instead of failing with EINTR.
    handler.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 2; ++i)
        ::sigaction(ShutdownSignalNumbers[i], &handler, &previousShutdownActions[i]);
}

ShutdownSignals::ShutdownSignals(Action action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    catchSignals();
    if (shutdownSignalPipe[0] < 0)
        return;
    // A signal already written makes the socket readable: the event loop runs the action at once.
    m_notifier = std::make_unique<QSocketNotifier>(shutdownSignalPipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ShutdownSignals::onSignalArrived);
}

ShutdownSignals::~ShutdownSignals()
{
    if (shutdownSignalPipe[0] < 0)
        return;
    // The old handlers go back first, so no signal can write to a closed descriptor or one reused
    // for another file; the notifier goes before the socket it watches.
    for (int i = 0; i < 2; ++i)
        ::sigaction(ShutdownSignalNumbers[i], &previousShutdownActions[i], nullptr);
    m_notifier.reset();
    ::close(shutdownSignalPipe[0]);
    ::close(shutdownSignalPipe[1]);
    shutdownSignalPipe[0] = shutdownSignalPipe[1] = -1;
}

void ShutdownSignals::onSignalArrived()
{
    unsigned char byte = 0;
    if (::read(shutdownSignalPipe[1], &byte, 1) != 1)
        return;
    // The other one's handler was not reset by this signal: one shutdown is enough.
    for (int i = 0; i < 2; ++i)
        ::signal(ShutdownSignalNumbers[i], SIG_DFL);
    qDebug().noquote() << QStringLiteral("Signal %1 received: the application closes.").arg(byte);
    m_action(byte);
}

void ShutdownSignals::closeMainWindow(ViewLoader& view)
{
    // Cleared before close(), which the view could otherwise refuse; quit() is asked for whatever
    // close() did.
    view.setAppBusyPreventClose(false);
    view.view()->close();
    QCoreApplication::quit();
}

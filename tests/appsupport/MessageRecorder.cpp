/*
 * Captures Qt's log output through the process-wide message handler. That handler is a plain
 * function, so it finds its recorder through a global pointer; one mutex guards both the pointer
 * and the message list.
 */
#include "appsupport/MessageRecorder.h"

#include <QMutexLocker>

namespace KstTest {

namespace {

// Guards the active recorder, so a message on another thread never meets one being destroyed.
QMutex& recorderMutex()
{
    static QMutex mutex;
    return mutex;
}

MessageRecorder* activeRecorder = nullptr;

} // namespace

MessageRecorder::MessageRecorder()
{
    {
        QMutexLocker lock(&recorderMutex());
        activeRecorder = this;
    }
    // Installed after the pointer is set, so the first message already finds its recorder.
    m_previous = qInstallMessageHandler(&MessageRecorder::record);
}

MessageRecorder::~MessageRecorder()
{
    // The old handler returns first; a call still on its way into record() then meets a null
    // pointer and drops its message.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&recorderMutex());
    activeRecorder = nullptr;
}

QStringList MessageRecorder::messages() const
{
    QMutexLocker lock(&recorderMutex());
    return m_messages;
}

bool MessageRecorder::contains(const QString& text) const
{
    const QStringList all = messages();
    for (const QString& message : all) {
        if (message.contains(text))
            return true;
    }
    return false;
}

void MessageRecorder::record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&recorderMutex());
    if (activeRecorder)
        activeRecorder->m_messages.append(message);
}

} // namespace KstTest

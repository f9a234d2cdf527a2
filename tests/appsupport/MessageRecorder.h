#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace KstTest {

// Records every Qt message (any thread) while it lives, instead of the
// handler before it, which it puts back on destruction.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList messages() const;
    // Whether any message holds the text.
    bool contains(const QString& text) const;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_messages;
    QtMessageHandler m_previous;
};

} // namespace KstTest

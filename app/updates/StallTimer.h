#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;

// Cuts off a network transfer that receives nothing for a while: a server that
// accepts and then stays silent would otherwise hold a download for ever. Lives
// in the thread of the replies it watches.
class StallTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 30000;

    explicit StallTimer(int timeoutMs = DefaultTimeoutMs, QObject* parent = nullptr);

    int timeoutMs() const { return m_timer.interval(); }

    // Watches this reply from now on (and no other); every arrival of data
    // starts the time again, the reply's end stops it.
    void watch(QNetworkReply* reply);
    void stop();

    // The text a transfer cut off by the timer reports.
    QString message() const;

signals:
    // Nothing arrived in time; the reply still runs (the receiver ends it).
    void stalled(QNetworkReply* reply);

private:
    QTimer m_timer;
    QPointer<QNetworkReply> m_reply;
};

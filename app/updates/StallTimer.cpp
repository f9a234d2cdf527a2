/*
 * Reports a watched reply as stalled when none of its signals has restarted a single-shot timer
 * within the interval.
 */
#include "updates/StallTimer.h"

#include <QNetworkReply>

StallTimer::StallTimer(int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply)
            emit stalled(m_reply);
    });
}

void StallTimer::watch(QNetworkReply* reply)
{
    // Cuts the connections to the previous reply, so that its late signals no longer reach this
    // object.
    stop();
    m_reply = reply;
    const auto restart = [this, reply] {
        if (m_reply == reply)
            m_timer.start();
    };
    connect(reply, &QNetworkReply::readyRead, this, restart);
    connect(reply, &QNetworkReply::downloadProgress, this, restart);
    connect(reply, &QNetworkReply::uploadProgress, this, restart);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (m_reply == reply)
            stop();
    });
    m_timer.start();
}

void StallTimer::stop()
{
    m_timer.stop();
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
    m_reply = nullptr;
}

QString StallTimer::message() const
{
    // Dividing by 1000.0 keeps fractions: 30000 ms reads as "30" and 1500 ms as "1.5".
    return tr("No data arrived for %1 seconds; the transfer was cut off.")
        .arg(QString::number(m_timer.interval() / 1000.0));
}

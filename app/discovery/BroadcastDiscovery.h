#pragma once

#include "discovery/DeviceInfo.h"
#include "discovery/NetworkInterfaces.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QUdpSocket;

// Finds devices on the local network without a connection: one UDP socket per
// discovery target (DiscoveryTargets) sends a datagram of console lines to the
// console port, each device answers all of them in one datagram, and the
// replies of one window (it closes a while after the last batch, or after the
// send when nothing answers) are published as one list, keyed and ordered by
// the address text. Then the next cycle starts with fresh sockets. GUI thread.
class BroadcastDiscovery : public QObject
{
    Q_OBJECT
public:
    // Longer replies are dropped, as are longer fields.
    static constexpr int MaxDatagramBytes = 2000;
    static constexpr int MaxFieldLength = 128;

    // Closes the sockets.
    ~BroadcastDiscovery() override;

    // Runs the cycles until stopDiscovery.
    virtual void startDiscovery();
    // No list is published until discovery starts again; replies that still
    // arrive are read but not published.
    void stopDiscovery();

    // The lines whose replies fill the record's fields, in order.
    const QStringList& queries() const { return m_queries; }
    // Every line, each ended by a line feed.
    const QByteArray& queryDatagram() const { return m_datagram; }

    // Fills the record's fields from the reply lines (line i answers query i)
    // and says whether it is a device this discovery lists. A reply with fewer
    // lines than queries is logged and changes nothing.
    bool parseDatagram(const QString& reply, DeviceInfo& info) const;

signals:
    void deviceList(QMap<QString, DeviceInfo> devices);
    void noDeviceFound();

public slots:
    // The reply window closed: publishes and starts the next cycle.
    void onTimeout();
    void onReadyRead(QObject* sender);

protected:
    // The lines are sent in this order; repeats are left out.
    BroadcastDiscovery(const QStringList& lines, int replyWindowMs, std::shared_ptr<const NetworkInterfaces> interfaces,
                       QObject* parent);

    // Whether a parsed reply is one of the devices this discovery lists.
    virtual bool accepts(const DeviceInfo& info) const = 0;
    // One cycle: fresh sockets, the query, the reply window.
    virtual void rescan();
    void closeSockets();
    void sendQueries();
    void connectReplyWindow();
    void disconnectReplyWindow();
    // Reads every pending datagram of the socket, with its sender; those over
    // the size limit come back empty with dropped set.
    struct Datagram
    {
        QByteArray data;
        QHostAddress sender;
        bool dropped = false;
    };
    static QList<Datagram> readDatagrams(QUdpSocket& socket);

    const int m_replyWindowMs;

private:
    struct BroadcastSocket
    {
        QUdpSocket* socket;
        QHostAddress destination;
    };

    std::shared_ptr<const NetworkInterfaces> m_interfaces;
    QList<BroadcastSocket> m_sockets;
    QMap<QString, DeviceInfo> m_pending;
    QStringList m_queries;
    QByteArray m_datagram;
    QTimer m_replyWindow;
};

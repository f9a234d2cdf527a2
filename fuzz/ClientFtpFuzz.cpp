// Arbitrary FTP servers on loopback: the input is what the server's control
// connection says, from the greeting on, one reply for each command, and
// (after a NUL byte) what its data connection sends. "{port}" in the control text stands for the
// passive-mode address of the target's data server; every other comma is
// dropped, so that no reply can send the client to another port. The client
// logs in, changes folder, lists it, fetches a file and quits; the listing's
// names go through the tuning-name checks. No reply may crash the client, and
// it must finish every command (or fail) within the time the replies allow.
#include "FuzzClient.h"

#include "tuningfiles/FtpClient.h"
#include "tuningfiles/FtpClientThread.h"
#include "tuningfiles/TuningFileManager.h"

#include <QBuffer>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const int ReplyTimeoutMs = 40;
// Far above what eight commands take when each waits out its reply time.
const int MaxRunMs = 5000;

// The control text as replies: a line whose code is followed by "-" goes with
// the lines after it, and a preliminary reply (1xx) with the reply after it.
QList<QByteArray> replies(const QByteArray& text)
{
    QList<QByteArray> units;
    QByteArray unit;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        unit += line;
        if (i + 1 < lines.size())
            unit += '\n';
        const bool continued = (line.size() > 3 && line.at(3) == '-') || line.startsWith('1');
        if (!continued || i + 1 == lines.size()) {
            units.append(unit);
            unit.clear();
        }
    }
    return units;
}

// One reply at a time, as a server answers: the first when the client
// connects, the next one for each command line it sends.
struct Peer
{
    QTcpServer control;
    QTcpServer data;
    QList<QByteArray> controlReplies;
    QByteArray dataBytes;
    QList<QPointer<QTcpSocket>> sockets;

    Peer()
    {
        FuzzClient::check(control.listen(QHostAddress::LocalHost, 0));
        FuzzClient::check(data.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&control, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = control.nextPendingConnection()) {
                sockets.append(socket);
                answer(*socket);
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    while (socket->canReadLine()) {
                        socket->readLine();
                        answer(*socket);
                    }
                });
            }
        });
        QObject::connect(&data, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = data.nextPendingConnection()) {
                sockets.append(socket);
                socket->write(dataBytes);
                socket->disconnectFromHost();
            }
        });
    }

    void answer(QTcpSocket& socket)
    {
        if (!controlReplies.isEmpty())
            socket.write(controlReplies.takeFirst());
    }

    QByteArray passiveAddress() const
    {
        const quint16 port = data.serverPort();
        return "(127,0,0,1," + QByteArray::number(port / 256) + ',' + QByteArray::number(port % 256) + ')';
    }

    void dropConnections()
    {
        for (const QPointer<QTcpSocket>& socket : sockets) {
            if (socket) {
                socket->abort();
                delete socket.data();
            }
        }
        sockets.clear();
    }
};

Peer& peer()
{
    return FuzzClient::madeOnce<Peer>();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    peer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Peer& server = peer();
    auto [controlText, dataBytes] = FuzzClient::splitAtFirstNul(FuzzClient::bytes(data, size));
    controlText.replace(',', QByteArray());
    controlText.replace("{port}", server.passiveAddress());
    server.controlReplies = replies(controlText);
    server.dataBytes = dataBytes;

    QBuffer listing;
    listing.open(QIODevice::WriteOnly);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        FtpClient ftp(nullptr, ReplyTimeoutMs);
        bool done = false;
        int last = 0;
        QObject::connect(&ftp, &FtpClient::commandFinished, [&](int id, bool failed) {
            if (failed || id == last)
                done = true;
        });
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.control.serverPort());
        ftp.login(QStringLiteral("fuzz"), QStringLiteral("fuzz"));
        ftp.cd(TuningFileManager::SpeakerDir);
        ftp.nameList(&listing);
        ftp.get(QStringLiteral("Brand_Series_Model_2014_1_17_22_7.xml"), &file);
        last = ftp.close();
        FuzzClient::runEventsUntil([&] { return done; }, MaxRunMs);
        FuzzClient::check(done);
        ftp.abort();
    }
    server.dropConnections();
    for (const QString& name : FtpClientThread::namesFromList(listing.data()))
        TuningFileManager::isTuningFileName(name);
    return 0;
}

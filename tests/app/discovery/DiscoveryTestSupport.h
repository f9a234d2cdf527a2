#pragma once

// The discovery tests' stand-in processor: a UDP socket on a loopback address
// that keeps every datagram it receives and may answer each with a script.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/SharedModelHost.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace KstTest {

// What the model host answers to the product's query.
inline QByteArray processorReply(const QString& className = QStringLiteral("zelSonabrickMORAVEX"),
                                 const QString& instance = QStringLiteral("MORAVEX"),
                                 const QString& version = QStringLiteral("2.0.2.0"),
                                 const QString& hardware = QStringLiteral("Standard"),
                                 const QByteArray& lineEnd = "\n")
{
    const auto line = [&lineEnd](const char* path, const QString& value) {
        return "get \"" + QByteArray(path) + "\" \"" + value.toUtf8() + "\"" + lineEnd;
    };
    return line("\\\\Node\\AT\\Class_Name", className) + line("\\\\Node\\AT\\Instance_Name", instance)
           + line("\\\\Node\\AT\\Software_Version", version) + line("\\\\Node\\SV\\HardwareVersion", hardware);
}

class DatagramPeer
{
public:
    // The answer to a datagram, sent back to its sender (nothing when empty).
    using Script = std::function<QByteArray(const QNetworkDatagram& received)>;

    explicit DatagramPeer(const QString& address = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(address), 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                m_received.append(datagram);
                const QByteArray answer = m_script ? m_script(datagram) : QByteArray();
                if (!answer.isEmpty())
                    m_socket.writeDatagram(answer, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
            }
        });
    }

    quint16 port() const { return m_socket.localPort(); }
    QUdpSocket& socket() { return m_socket; }
    void answerWith(Script script) { m_script = std::move(script); }
    void answerAlways(const QByteArray& reply)
    {
        answerWith([reply](const QNetworkDatagram&) { return reply; });
    }
    const QList<QNetworkDatagram>& received() const { return m_received; }
    int count() const { return static_cast<int>(m_received.size()); }
    bool waitForCount(int count, int timeoutMs = EventWaitMs)
    {
        return waitUntil([this, count] { return this->count() >= count; }, timeoutMs);
    }

private:
    QUdpSocket m_socket;
    QList<QNetworkDatagram> m_received;
    Script m_script;
};

// Discovery over loopback only: queries go from 127.0.0.1 to 127.0.0.1 at the port.
inline void discoverOnLoopback(quint16 port)
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
    settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
}

// The program's shared model host, its console answering datagrams from this machine.
inline ModelHostProcess& datagramHost()
{
    SharedModelHost::setOptions({"--datagrams"});
    return SharedModelHost::get();
}

} // namespace KstTest

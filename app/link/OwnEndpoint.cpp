#include "link/OwnEndpoint.h"

#include "console/InProcessClients.h"

#include <QAbstractSocket>
#include <QDebug>
#include <QHostAddress>
#include <QString>

OwnEndpoint::~OwnEndpoint()
{
    release();
}

bool OwnEndpoint::bindAndRegister(QAbstractSocket& socket, const QString& host)
{
    release();
    const QHostAddress target(host);
    const bool v4 = target.protocol() == QAbstractSocket::IPv4Protocol;
    const QHostAddress local(v4 ? QHostAddress::LocalHost : QHostAddress::LocalHostIPv6);
    // IPv4's whole 127/8 is loopback; of IPv6 only ::1 (a mapped IPv4 address would not be reached from it).
    if (v4 ? !target.isLoopback() : target != local)
        return false;
    // Not shared: while the socket holds the port no other socket can bind it.
    if (!socket.bind(local, 0, QAbstractSocket::DontShareAddress)) {
        qWarning().noquote() << "The link could not bind a loopback port of its own:" << socket.errorString();
        return false;
    }
    boost::system::error_code invalid;
    const boost::asio::ip::address address =
        boost::asio::ip::make_address(socket.localAddress().toString().toStdString(), invalid);
    if (invalid)
        return false;
    const boost::asio::ip::tcp::endpoint endpoint(address, socket.localPort());
    if (!Kst::InProcessClients::instance().add(endpoint))
        return false;
    m_endpoint = endpoint;
    return true;
}

void OwnEndpoint::release()
{
    if (m_endpoint)
        Kst::InProcessClients::instance().remove(*m_endpoint);
    m_endpoint.reset();
}
